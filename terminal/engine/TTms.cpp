#include "terminal/engine/TTms.h"

#include <QSettings>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TFifo.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TPduView.h"
#include "ui/TSettingsKeys.h"

const char *const TTms::FixedPeerKey = TSettingsKeys::TmsFixedPeer;
const char *const TTms::FixedPeerDefault = "10.0.0.1";

namespace {
// h0: bits 3..0 the kind, bit 7 a sequence number follows, bit 6 ack asked
// (text) or negative (acknowledgement).
const quint8 KindMask = 0x0F;
const quint8 KindText = 0x0;
const quint8 KindAck = 0xF;
const quint8 HasSeq = 0x80;
const quint8 AckFlag = 0x40;
const quint8 TextHead = 0xE0;
const quint8 AckHead = 0x9F; // sequence follows, kind acknowledgement
// Sequence bytes: first bits 4..0 (bit 7: a second byte follows), second bits 6..5.
const quint8 SeqLow = 0x1F;
const quint8 SeqHigh = 0x60;
const quint8 SeqMore = 0x80;
const quint8 TextSeqTail = 0x04;
// The PDU of sendFixed.
const quint8 FixedPdu[] = {0x00, 0x03, 0xD0, 0x00, 0x03};

// Dotted decimal like every address of the terminal ("010" is ten, not eight).
quint32 parseIpv4(const QString &text, bool *ok)
{
    quint32 ip = 0;
    *ok = TNetIpv4::parse(text.trimmed(), &ip);
    return *ok ? ip : 0;
}

// The text of a TMS body: a byte-order mark decides the byte order and is
// dropped, without one the order is little-endian; the first two characters
// that follow are not part of the text.
QString bodyText(const TPduView &body)
{
    bool bigEndian = false;
    TPduView units = body;
    if (body.has(0, 2)) {
        const quint16 mark = body.be16(0);
        if (mark == 0xFFFE || mark == 0xFEFF) {
            bigEndian = mark == 0xFEFF;
            units = body.from(2);
        }
    }
    return units.utf16(bigEndian).mid(2);
}
}

TTms::TTms(QObject *parent) : QObject(parent) {}

void TTms::init(TFifo *outFifo, TFifo *inFifo)
{
    if (inConn)
        disconnect(inConn);
    out = outFifo;
    in = inFifo;
    if (in)
        inConn = connect(in, &TFifo::Data, this, &TTms::Recv);
}

void TTms::run(bool en)
{
    if (out)
        out->Run(en);
    txtQueue.clear();
    ackQueue.clear();
}

quint32 TTms::fixedPeer()
{
    bool ok = false;
    const QSettings settings;
    const QVariant value = settings.contains(QLatin1String(FixedPeerKey))
                               ? settings.value(QLatin1String(FixedPeerKey))
                               : settings.value(QLatin1String(TSettingsKeys::TmsFixedPeerOld));
    const quint32 set = parseIpv4(value.toString(), &ok);
    return ok ? set : parseIpv4(FixedPeerDefault, &ok);
}

void TTms::sendFrame(quint32 address, const quint8 *pdu, int len)
{
    if (!out || len < 0 || FrameHeadBytes + len > FrameMaxBytes)
        return;
    quint8 frame[FrameMaxBytes];
    putBe32(frame + 2, address);
    frame[6] = 0;
    frame[7] = 0;
    memcpy(frame + FrameHeadBytes, pdu, size_t(len));
    putBe16(frame, crc16Ccitt(frame + 2, unsigned(len + 6)));
    out->Put(frame, quint16(FrameHeadBytes + len));
}

void TTms::sendTxt(const TTmsTxt &msg)
{
    quint8 pdu[6 + TextMaxBytes];
    const int n = qMin(msg.text.size() * 2, int(TextMaxBytes));
    putBe16(pdu, quint16(n + 4));
    pdu[2] = TextHead;
    pdu[3] = 0x00;
    pdu[4] = SeqMore | (msg.seq & SeqLow);
    pdu[5] = (msg.seq & SeqHigh) | TextSeqTail;
    // UTF-16 little-endian, no byte-order mark.
    const ushort *units = msg.text.utf16();
    for (int i = 0; i < n / 2; ++i) {
        pdu[6 + 2 * i] = quint8(units[i]);
        pdu[7 + 2 * i] = quint8(units[i] >> 8);
    }
    sendFrame(msg.address, pdu, n + 6);
}

void TTms::sendFixed()
{
    sendFrame(fixedPeer(), FixedPdu, int(sizeof FixedPdu));
}

void TTms::sendAck(quint32 address, quint8 seq)
{
    quint8 pdu[6];
    pdu[2] = AckHead;
    pdu[3] = 0x00;
    if ((seq & SeqHigh) == 0) {
        putBe16(pdu, 3);
        pdu[4] = seq & SeqLow;
        sendFrame(address, pdu, 5);
    } else {
        putBe16(pdu, 4);
        pdu[4] = SeqMore | (seq & SeqLow);
        pdu[5] = seq & SeqHigh;
        sendFrame(address, pdu, 6);
    }
}

bool TTms::takeTxt(TTmsTxt *rec) { return txtQueue.take(rec); }

bool TTms::takeAck(TTmsAck *rec) { return ackQueue.take(rec); }

void TTms::Recv()
{
    // A frame longer than the buffer is cut to it; its CRC then fails.
    reader.drain(in, [this](const TPduView &frame) { decode(frame); });
}

void TTms::decode(const TPduView &frame)
{
    if (!frame.has(0, 2))
        return;
    const TPduView covered = frame.from(2);
    if (frame.be16(0) != crc16Ccitt(covered.data(), unsigned(covered.size())))
        return;
    if (!frame.has(8, 2))
        return;
    const int length = frame.be16(8);
    if (length < 2 || !frame.has(10, length))
        return;
    const quint8 h0 = frame.u8(10);
    const int h1 = frame.u8(11);
    if (length < 2 + h1)
        return;
    TPduView body = frame.mid(12 + h1, length - 2 - h1);
    const quint8 kind = h0 & KindMask;
    if (kind != KindText && kind != KindAck)
        return;

    quint8 seq = 0;
    if (h0 & HasSeq) {
        // A body too short for the sequence number it announces is malformed.
        if (!body.has(0, 1))
            return;
        const quint8 first = body.u8(0);
        seq = first & SeqLow;
        int used = 1;
        if (first & SeqMore) {
            if (!body.has(1, 1))
                return;
            seq |= body.u8(1) & SeqHigh;
            used = 2;
        }
        body = body.from(used);
    }
    const quint32 address = frame.be32(2);

    if (kind == KindText) {
        TTmsTxt txt;
        txt.seq = seq;
        txt.address = address;
        txt.text = bodyText(body);
        txtQueue.put(txt);
        emit Txt();
        if (h0 & AckFlag)
            sendAck(address, seq);
    } else {
        TTmsAck ack;
        ack.seq = seq;
        ack.address = address;
        ack.ok = !(h0 & AckFlag);
        ackQueue.put(ack);
        emit Ack();
    }
}
