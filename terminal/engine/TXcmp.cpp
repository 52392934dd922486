/*
 * Exchanges PDUs with one radio over two FIFOs. Outgoing requests are written straight to out.
 * Incoming data raises a signal that runs Recv, which hands each PDU to decode; the type in its
 * head selects onReply or onBroadcast. These pass their own field offsets to shared parsers, which
 * queue a record and then emit a signal, so that the receiver can fetch it with the matching take
 * method. init must supply the FIFOs before anything can flow.
 */
#include "terminal/engine/TXcmp.h"

#include <cstring>

#include "link/ByteOrder.h"
#include "link/TFifo.h"
#include "terminal/engine/TPduView.h"

namespace {
// PDU types (high 4 bits of the head).
const quint8 TypeReply = 0x8;
const quint8 TypeBroadcast = 0xB;
// Opcodes (low 12 bits of the head).
const quint16 OpStatus = 0x00E;
const quint16 OpDisplay = 0x401;
const quint16 OpIndicators = 0x402;
const quint16 OpTxCtrl = 0x415;
const quint16 OpVelt = 0xFFF;
const quint8 StatusModel = 7;
const quint8 TxCtrlReplyMode = 0x80;
const int IndRecordBytes = 9; // wire bytes of one indicator entry read

// Type 0xB with opcode 0xFFF gives 0xBFFF.
quint16 head(quint8 type, quint16 opcode) { return quint16(type << 12 | opcode); }
}

TXcmp::TXcmp(QObject *parent) : QObject(parent) {}

void TXcmp::init(TFifo *outFifo, TFifo *inFifo)
{
    // Drops the earlier connection, or a second init would leave the old FIFO still triggering
    // Recv.
    if (inConn)
        disconnect(inConn);
    out = outFifo;
    in = inFifo;
    if (in)
        inConn = connect(in, &TFifo::Data, this, &TXcmp::Recv);
}

void TXcmp::run(bool en)
{
    if (out)
        out->Run(en);
    veltQueue.clear();
    dispQueue.clear();
    indQueue.clear();
    modelBytes.clear();
    // Cleared without chgTxCtrl, so a listener is not told of this change.
    txState = false;
}

void TXcmp::put(const quint8 *pdu, quint16 len)
{
    if (out)
        out->Put(pdu, len);
}

void TXcmp::put(std::initializer_list<quint8> pdu)
{
    put(pdu.begin(), quint16(pdu.size()));
}

void TXcmp::reqStatus(quint8 id) { put({0x00, 0x0E, id}); }

void TXcmp::reqDisp(quint8 p, quint8 q) { put({0x04, 0x01, p, q, q}); }

void TXcmp::reqInd(quint8 p, quint8 q) { put({0x04, 0x02, p, q, 0x02, 0x00, 0x00, 0xFF}); }

void TXcmp::reqTxCtrl(quint8 p, quint8 q) { put({0x04, 0x15, p, q}); }

void TXcmp::sendPui(quint16 pui, quint8 state)
{
    put({0xB4, 0x05, 0x00, 0x00, quint8(pui >> 8), quint8(pui), state, 0x00, 0x03});
}

void TXcmp::sendVelt(quint8 flag, const TNetRtpTarget *target)
{
    if (!target)
        return;
    quint8 pdu[VeltBytes];
    putBe16(pdu, head(TypeBroadcast, OpVelt));
    pdu[2] = 0x00;
    pdu[3] = flag & 1;
    target->toWire(pdu + 4);
    put(pdu, sizeof pdu);
}

void TXcmp::rxVelt(const quint8 *pdu, quint16 len)
{
    if (!pdu || len < VeltBytes)
        return;
    // Goes straight to the parser, past the FIFO and the type and opcode checks in decode.
    onVelt(TPduView(pdu, len));
}

bool TXcmp::takeVelt(TXcmpRtpRec *rec) { return veltQueue.take(rec); }

bool TXcmp::takeDisp(TXcmpDispRec *rec) { return dispQueue.take(rec); }

bool TXcmp::takeInd(TXcmpIndRec *rec) { return indQueue.take(rec); }

// The pointer is into modelBytes, so it must not be kept across a later status reply or run.
quint8 *TXcmp::model()
{
    // data() of an empty array still points at a terminating 0.
    return reinterpret_cast<quint8 *>(modelBytes.data());
}

void TXcmp::Recv()
{
    reader.drain(in, [this](const TPduView &pdu) { decode(pdu); });
}

void TXcmp::decode(const TPduView &pdu)
{
    if (!pdu.has(0, 2))
        return;
    const quint16 h = pdu.be16(0);
    const quint8 type = quint8(h >> 12);
    const quint16 opcode = h & 0x0FFF;
    if (type == TypeReply)
        onReply(opcode, pdu);
    else if (type == TypeBroadcast)
        onBroadcast(opcode, pdu);
}

void TXcmp::onReply(quint16 opcode, const TPduView &pdu)
{
    if (!pdu.has(2, 1))
        return;
    const quint8 result = pdu.u8(2);
    // Results 0 and 4 both go on to the parsers; the transmit control reply below insists on 0.
    if (result != 0 && result != 4)
        return;
    switch (opcode) {
    case OpStatus:
        // More than 4 bytes means that at least one model byte follows the head, result and id.
        if (pdu.size() > 4 && pdu.u8(3) == StatusModel) {
            const TPduView m = pdu.from(4);
            modelBytes = QByteArray(reinterpret_cast<const char *>(m.data()), m.size());
            emit chgModel();
        }
        break;
    case OpDisplay:
        // A reply has its line, length and text at 5, 10 and 12; the broadcast has the same fields
        // at 2, 4 and 6.
        onDisplay(pdu, 5, 10, 12);
        break;
    case OpIndicators:
        onIndicators(pdu, 4, 5, 7);
        break;
    case OpTxCtrl:
        if (pdu.size() == 6 && result == 0 && pdu.u8(3) == TxCtrlReplyMode)
            onTxCtrl(pdu.u8(4), pdu.u8(5));
        break;
    default:
        break;
    }
}

void TXcmp::onBroadcast(quint16 opcode, const TPduView &pdu)
{
    switch (opcode) {
    case OpDisplay:
        onDisplay(pdu, 2, 4, 6);
        break;
    case OpIndicators:
        onIndicators(pdu, 2, 3, 5);
        break;
    case OpTxCtrl:
        if (pdu.has(2, 2))
            onTxCtrl(pdu.u8(2), pdu.u8(3));
        break;
    case OpVelt:
        onVelt(pdu);
        break;
    default:
        break;
    }
}

void TXcmp::onDisplay(const TPduView &pdu, int lineAt, int lengthAt, int textAt)
{
    if (!pdu.has(lineAt, 1))
        return;
    const quint8 line = pdu.u8(lineAt);
    // Lines count from 1 on the wire; letting 0 through would wrap to 255 in the subtraction
    // below.
    if (line == 0)
        return;
    if (!pdu.has(lengthAt, 2))
        return;
    // The length counts bytes, not characters; a text running past the PDU is discarded whole.
    const int length = pdu.be16(lengthAt);
    if (!pdu.has(textAt, length))
        return;
    TXcmpDispRec rec;
    rec.line = quint8(line - 1);
    rec.text = pdu.mid(textAt, length).utf16(true);
    dispQueue.put(rec);
    emit chgDisp();
}

void TXcmp::onIndicators(const TPduView &pdu, int countAt, int sizeAt, int recordsAt)
{
    if (!pdu.has(countAt, 1) || !pdu.has(sizeAt, 1))
        return;
    const int count = pdu.u8(countAt);
    const int size = pdu.u8(sizeAt);
    // A record of no bytes carries no indicator.
    for (int i = 0; size > 0 && i < count; ++i) {
        // Steps by the size the radio sent. With records of 12 bytes the second starts 12 further
        // on, and the last 3 bytes of each go unread.
        const int at = recordsAt + i * size;
        // A cut-off record ends the loop, but those queued before it are kept and still signalled.
        if (!pdu.has(at, size))
            break;
        // Bytes a short record lacks read as 0.
        quint8 raw[IndRecordBytes] = {};
        memcpy(raw, pdu.data() + at, size_t(qMin(size, IndRecordBytes)));
        const TPduView r(raw, IndRecordBytes);
        TXcmpIndRec rec;
        rec.id = r.be16(0);
        rec.state = r.u8(2);
        rec.bits = r.u8(3);
        rec.pattern = r.be16(4);
        rec.time = r.be16(6);
        rec.repeat = r.u8(8);
        indQueue.put(rec);
    }
    // One signal covers all records of the PDU. It also fires when this PDU added none but earlier
    // ones still wait.
    if (!indQueue.isEmpty())
        emit chgInd();
}

void TXcmp::onTxCtrl(quint8 a, quint8 b)
{
    // The pairs 0,1 and 2,2 give true; an a of 1 gives false whatever b is.
    const bool state = (a == 0 || a == 2) && (b == 1 || b == 2);
    // Replies and broadcasts both end here, so repeats of the same state stay silent.
    if (state == txState)
        return;
    txState = state;
    emit chgTxCtrl();
}

void TXcmp::onVelt(const TPduView &pdu)
{
    // Broadcasts from the FIFO arrive with their length unchecked; 44 bytes leave 40 for the
    // target after the first 4.
    if (!pdu.has(0, VeltBytes))
        return;
    TXcmpRtpRec rec;
    rec.flag = pdu.u8(3) & 1;
    rec.kind = pdu.u8(2);
    rec.target = TNetRtpTarget::fromWire(pdu.data() + 4);
    veltQueue.put(rec);
    emit chgVelt();
}
