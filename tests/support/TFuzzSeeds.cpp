#include "TFuzzSeeds.h"

#include <QDate>
#include <cstring>

#include "TSimController.h"
#include "TSimMonitor.h"
#include "TReportFuzzTarget.h"
#include "TSimReports.h"
#include "TUsbReplyFuzzTarget.h"
#include "app/TDocuments.h"
#include "app/TK526.h"
#include "app/TNewConfig.h"
#include "controller/ports/WDevRadioMode.h"
#include "TWireBytes.h"
#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TDevBoard.h"
#include "link/TDevFlashLoader.h"
#include "link/TFifo.h"
#include "terminal/engine/TNetRtcpPacket.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetXcmpReader.h"
#include "terminal/engine/TTms.h"
#include "terminal/engine/TVocEnc.h"
#include "terminal/engine/TVocRate.h"
#include "terminal/engine/TXcmp.h"

namespace {

const int RadioClasses = 5;            // 0..3 and 4, no class
const int Services = 5;
const int DatagramUnit = 7;            // the datagram target's length unit
const int PanelRawUnit = 6;            // the panel target's raw message unit
const int PanelKinds = 11, PanelKindTms = 10;
const quint32 SsrcBase = 0x01020300u;  // the datagram target's own SSRCs


QByteArray taken(TFifo &f)
{
    QByteArray b(4096, '\0');
    quint16 len = quint16(b.size());
    if (!f.Get(b.data(), &len))
        return QByteArray();
    b.truncate(len);
    return b;
}

// A byte of a payload changed: its CRC no longer matches unless made to.
QByteArray changed(QByteArray payload, int at)
{
    payload[at] = char(payload[at] ^ 0x5A);
    return payload;
}

TNetRtpTarget target(quint16 port, quint32 ssrc)
{
    TNetRtpTarget t;
    for (int s = 0; s < TNetRtpTarget::Services; ++s)
        t.entry[s] = {quint8(s == 0 ? 8 : 96 + s), 0, quint16(port + 2 * s), ssrc + quint32(s)};
    return t;
}

// The maker broadcast 0xBFFF as the XCMP client sends it, with the radio class.
QByteArray makerBroadcast(quint8 cls, bool ready)
{
    TFifo out(4096);
    TXcmp xcmp;
    xcmp.init(&out, nullptr);
    xcmp.run(true);
    xcmp.sendVelt(ready ? 1 : 0, target(4000, 0x11110000u));
    QByteArray m = taken(out);
    m[2] = char(cls);
    return m;
}

// TMS frames as the text-message client sends them, and the ack it returns
// for a text that asks for one.
QList<QByteArray> tmsFrames()
{
    TFifo out(8192), back(8192);
    TTms tx, rx;
    tx.init(&out, nullptr);
    tx.run(true);
    const QString texts[] = {QStringLiteral("Привет"), QString(), QString(261, QChar(0x0416))};
    quint8 seq = 5;
    QList<QByteArray> frames;
    for (const QString &t : texts) {
        TTmsTxt m;
        m.seq = seq;
        m.address = 0x0A000001u;
        m.text = t;
        tx.sendTxt(m);
        frames << taken(out);
        seq = quint8(seq * 13 + 0x41);
    }
    tx.sendFixed();
    frames << taken(out);
    // The receiver acknowledges the first text.
    TFifo in(8192);
    rx.init(&back, &in);
    rx.run(true);
    in.Run(true);
    in.Put(frames.first().constData(), quint16(frames.first().size()));
    const QByteArray ack = taken(back);
    if (!ack.isEmpty())
        frames << ack;
    return frames;
}

struct XcmpMessage
{
    const char *name;
    QByteArray body;
};

// Every message kind the XCMP client and the panels read.
QList<XcmpMessage> xcmpMessages()
{
    QList<XcmpMessage> m;
    const QByteArray text = wireUtf16be(QStringLiteral("\x1b[0;37m\x1b[1;1HCH 1 \xEF\xBF\xBD"));
    m.append({"display_reply", wireBe16(0x8401) + QByteArray(3, '\0') + char(1) + QByteArray(4, '\0')
                                   + wireBe16(quint16(text.size())) + text});
    m.append({"display_broadcast", wireBe16(0xB401) + char(2) + char(0) + wireBe16(quint16(text.size())) + text});
    QByteArray entries;
    const quint16 ids[] = {1, 2, 0x8001, 175};
    for (quint16 id : ids)
        entries += wireBe16(id) + char(1) + char(0x0F) + wireBe16(0xA5A5) + wireBe16(250) + char(3);
    m.append({"indicator_reply", wireBe16(0x8402) + QByteArray(2, '\0') + char(4) + char(9) + char(0) + entries});
    m.append({"indicator_broadcast", wireBe16(0xB402) + char(4) + char(9) + char(0) + entries});
    m.append({"txctrl_reply", wireBe16(0x8415) + char(0) + char(0x80) + char(0) + char(1)});
    m.append({"txctrl_broadcast", wireBe16(0xB415) + char(2) + char(2)});
    m.append({"model_reply_nt", wireBe16(0x800E) + char(0) + char(7) + QByteArray("M28QNN?K")});
    m.append({"model_reply_lt", wireBe16(0x800E) + char(0) + char(7) + QByteArray("M25RHF9AN5AE")});
    for (int c = 0; c < RadioClasses; ++c)
        m.append({nullptr, makerBroadcast(quint8(c), c != 1)});
    m.append({"body_520", wireBe16(0xB401) + char(3) + char(0) + wireBe16(514) + QByteArray(514, 'A')});
    m.append({"body_600", wireBe16(0xB401) + char(3) + char(0) + wireBe16(594) + QByteArray(594, 'B')});
    return m;
}

// A GM radio whose model has a display of five lines, then on its lines
// texts of every control sequence the line parser knows: alignment, font
// size, attributes of one, two and three parameters (colours, weight,
// underline, reverse, the defaults, one it ignores), the one-character and
// the "M" sequences, a position last (it takes the rest of a text), numbers
// out of range or missing, and a text that ends in a sequence start.
// Line 1 draws nothing, but its text is parsed all the same.
QList<QByteArray> gmDisplaySequences()
{
    QList<QByteArray> m;
    m.append(wireBe16(0x800E) + char(0) + char(7) + QByteArray("M25KHN9CK5AE"));
    const QString texts[] = {
        QStringLiteral("\x1b[2F\x1b[1S\x1b[0;48m\x1b[0;31m\x1b[1;4;44m\x1b[9;38m\x1b[24;27m\x1b[0;07m\x1b[U\x1b[1;234M"
                       "\x1b[CH 1 ")
            + QChar(0xEFED) + QChar(0),
        QStringLiteral("\x1b[1F\x1b[2S\x1b[0;49m\x1b[1;4;32m\x1b[V\x1b[Menu  ") + QChar(0),
        QStringLiteral("\x1b[0S\x1b[AF\x1b[3;2H"),
        QStringLiteral("\x1b[2F\x1b["),
        QStringLiteral("\x1b[;5F"),
        QStringLiteral("\x1b[99999;xH"),
    };
    quint8 line = 2;
    for (const QString &t : texts) {
        const QByteArray text = wireUtf16be(t);
        m.append(wireBe16(0xB401) + char(line) + char(0) + wireBe16(quint16(text.size())) + text);
        line = quint8(line % 5 + 1);
    }
    return m;
}

// Models of a DM radio for each way its name is made: four-digit series
// 'C' with each of the last letters, another series, then series 'N' whose
// model has a display.
QList<QByteArray> dmModels()
{
    QList<QByteArray> m;
    for (const char *model : {"M28QNC?J", "M28QNC?Z", "M28QNX?J", "M28QNN?J"})
        m.append(wireBe16(0x800E) + char(0) + char(7) + QByteArray(model));
    return m;
}

QString makerName(int i) { return QStringLiteral("maker_broadcast_class%1").arg(i); }

QByteArray framed(const QByteArray &body) { return wireBe16(quint16(body.size())) + body; }

void xcmpStreamSeeds(QList<TFuzzSeed> *out)
{
    const QString t = QStringLiteral("fuzz_netxcmp");
    QByteArray all;
    int maker = 0;
    for (const XcmpMessage &m : xcmpMessages()) {
        const QString name = m.name ? QLatin1String(m.name) : makerName(maker++);
        out->append({t, name, char(63) + framed(m.body)});   // one segment of 64 bytes
        all += framed(m.body);
    }
    int i = 0;
    for (const QByteArray &f : tmsFrames())
        out->append({t, QStringLiteral("tms_frame%1").arg(i++), char(63) + framed(f)});
    out->append({t, QStringLiteral("stream_all_cut1"), char(0) + all});
    out->append({t, QStringLiteral("stream_all_cut37"), char(36) + all});
    // Bits 7..6 of the first byte: the class of the panel opened first.
    out->append({t, QStringLiteral("stream_all_dm_cut64"), char(0xC0 | 63) + all});
    out->append({t, QStringLiteral("stream_empty_bodies"), char(5) + framed(QByteArray()) + framed(QByteArray())});
    // A length beyond the stream: the reader waits for the rest.
    out->append({t, QStringLiteral("stream_cut_short"), char(63) + wireBe16(300) + QByteArray(40, 'x')});
    // The display's control sequences on a GM panel, the DM models on a DM panel.
    QByteArray gm, dm;
    for (const QByteArray &b : gmDisplaySequences())
        gm += framed(b);
    for (const QByteArray &b : dmModels())
        dm += framed(b);
    out->append({t, QStringLiteral("gm_display_sequences"), char(0x80 | 63) + gm});
    out->append({t, QStringLiteral("dm_models"), char(0xC0 | 63) + dm});
}

void panelSeeds(QList<TFuzzSeed> *out)
{
    const QString t = QStringLiteral("fuzz_panelxcmp");
    // Raw kinds: bit 7 set, the body after the head as it travels; the
    // target takes the kind byte modulo 11.
    static const quint16 Heads[] = {0x8401, 0xB401, 0x8402, 0xB402, 0xB415, 0x800E, 0xBFFF};
    auto raw = [](int k) { return char(0x80 + (k - 0x80 % PanelKinds + PanelKinds) % PanelKinds); };
    auto kindOf = [](quint16 head) {
        for (int k = 0; k < 7; ++k)
            if (Heads[k] == head)
                return k;
        return 7;
    };
    // A message as a record, and the padding another record after it needs.
    auto record = [&](const QByteArray &body, QByteArray *padding) {
        const quint16 head = quint16(quint8(body[0]) << 8 | quint8(body[1]));
        if (body.size() - 2 <= 255 && kindOf(head) < 7)
            return QByteArray(1, raw(kindOf(head))) + char(body.size() - 2) + body.mid(2);
        // A whole message: its length byte counts units of six bytes, the
        // last record of an input takes what is left.
        const int units = (body.size() + PanelRawUnit - 1) / PanelRawUnit;
        *padding = QByteArray(units * PanelRawUnit - body.size(), '\0');
        return QByteArray(1, char(7)) + char(units) + body;
    };
    QByteArray all;
    int maker = 0;
    for (const XcmpMessage &m : xcmpMessages()) {
        const QString name = m.name ? QLatin1String(m.name) : makerName(maker++);
        QByteArray padding;
        const QByteArray rec = record(m.body, &padding);
        out->append({t, name, rec});
        all += rec + padding;
    }
    int i = 0;
    for (const QByteArray &f : tmsFrames()) {
        if (f.size() > 255)
            continue;
        const QByteArray rec = QByteArray(1, raw(PanelKindTms)) + char(f.size()) + f;
        out->append({t, QStringLiteral("tms_frame%1").arg(i++), rec});
        all += rec;
    }
    // A text changed past its CRC, which the target computes.
    const QByteArray text = changed(tmsFrames().first(), 14).mid(2);
    out->append({t, QStringLiteral("tms_text_crc_made"), QByteArray(1, char(PanelKindTms)) + char(text.size()) + text});
    // Time passing and the PTT key, each way, between messages.
    const QByteArray time = QByteArray(1, char(8)) + char(0);
    const QByteArray pttOn = QByteArray(1, char(9)) + char(2) + char(2) + char(0x0F);
    const QByteArray pttGroup = QByteArray(1, char(9)) + char(3) + char(7) + char(0x03) + char(50);
    const QByteArray pttOff = QByteArray(1, char(9)) + char(2) + char(0) + char(0x0F);
    out->append({t, QStringLiteral("all_kinds"), all + time + pttOn + time + pttOff + pttGroup + time});

    // A GM radio whose model has a display of five lines, then the icon codes
    // that draw cells and the glyph on its lines and its emergency indicator
    // on and off: only a display shown takes them.
    QByteArray face, unused;
    face += record(wireBe16(0x800E) + char(0) + char(7) + QByteArray("M25KHN9CK5AE"), &unused);
    const QString lines[] = {QStringLiteral("Menu") + QChar(0xEFCD) + QStringLiteral("Back") + QChar(0),
                             QChar(0xEFED) + QStringLiteral("x") + QChar(0)};
    for (quint8 line = 1; line <= 4; ++line) {
        const QByteArray text = wireUtf16be(lines[line % 2]);
        face += record(wireBe16(0xB401) + char(line) + char(0) + wireBe16(quint16(text.size())) + text, &unused);
    }
    for (char state : {char(1), char(0)})
        face += record(wireBe16(0xB402) + char(1) + char(9) + char(0) + wireBe16(52) + state + char(0x0F)
                           + wireBe16(0xA5A5) + wireBe16(250) + char(3),
                       &unused);
    out->append({t, QStringLiteral("gm_display_icons_emergency"), face});

    QByteArray gm, dm;
    for (const QByteArray &b : gmDisplaySequences())
        gm += record(b, &unused);
    for (const QByteArray &b : dmModels())
        dm += record(b, &unused);
    out->append({t, QStringLiteral("gm_display_sequences"), gm});
    out->append({t, QStringLiteral("dm_models"), dm});
}

QByteArray rtpPacket(quint8 pt, quint16 seq, quint32 ts, quint32 ssrc, const QByteArray &payload)
{
    QByteArray p(TNetRtpPacket::HeaderBytes, '\0');
    TNetRtpPacket::header(reinterpret_cast<quint8 *>(p.data()), pt, seq, ts, ssrc);
    return p + payload;
}

// One datagram of the target's input: its kind (bit 0: the payload's CRC
// made to match), its length in units of 7 bytes, padded so that another
// may follow.
QByteArray datagram(QByteArray d, char kind = 0)
{
    if (d.size() % DatagramUnit)
        d += QByteArray(DatagramUnit - d.size() % DatagramUnit, '\0');
    return QByteArray(1, kind) + char(d.size() / DatagramUnit) + d;
}


QByteArray rtcpCompound(int service, bool sender)
{
    TNetService s = TNetService();
    s.index = quint8(service);
    s.ownSsrc = 0x0BADF00Du;
    s.remoteSsrc = SsrcBase + quint32(service);   // the target's own SSRC leads the report
    s.rxHighest = 1000;
    s.rxPackets = 990;
    s.txPackets = 77;
    s.txBytes = 77 * 160;
    QByteArray sr(TNetRtcpPacket::SenderReportBytes, '\0');
    TNetRtcpPacket::senderReport(s, reinterpret_cast<quint8 *>(sr.data()), 0xE1234567'89ABCDEFull, 123456);
    QByteArray first = sr;
    if (!sender) {
        // A receiver report: the same block without the sender information.
        first = QByteArray(1, char(0x81)) + char(TNetRtcpPacket::ReceiverReport) + wireBe16(7) + sr.mid(4, 4)
                + sr.mid(28);
    }
    const QByteArray cname("k516@127.0.0.1");
    QByteArray sdes = QByteArray(1, char(0x81)) + char(202) + wireBe16(0) + sr.mid(4, 4) + char(1)
                      + char(cname.size()) + cname + char(0);
    while (sdes.size() % 4)
        sdes += char(0);
    putBe16(reinterpret_cast<quint8 *>(sdes.data()) + 2, quint16(sdes.size() / 4 - 1));
    const QByteArray bye = QByteArray(1, char(0x81)) + char(203) + wireBe16(1) + sr.mid(4, 4);
    return first + sdes + bye;
}

void datagramSeeds(QList<TFuzzSeed> *out)
{
    const QString t = QStringLiteral("fuzz_netrtp");
    const QByteArray voice(160, char(0xD5));
    QByteArray all;
    auto add = [&](const QString &name, const QByteArray &d, char kind = 0) {
        out->append({t, name, datagram(d, kind)});
        all += datagram(d, kind);
    };
    // Audio in each payload type it takes, and one it does not.
    for (quint8 pt : {quint8(8), quint8(0), quint8(96), quint8(18)})
        add(QStringLiteral("rtp_audio_pt%1").arg(pt), rtpPacket(pt, 100, 8000, SsrcBase, voice));
    // Each service with its own payload type.
    for (int s = 1; s < Services; ++s)
        add(QStringLiteral("rtp_service%1_pt%2").arg(s).arg(96 + s),
            rtpPacket(quint8(96 + s), 7, 1234, SsrcBase + quint32(s), QByteArray(24, char(s))));
    // A linear packet as the transmit coder makes it; text messages on TMS.
    TVocEnc enc;
    const quint16 cfg[3] = {0, TVocRate::Linear, 1};
    enc.SetCfg(cfg);
    enc.SetRun(true);
    qint16 frame[TVocEnc::FrameSamples];
    for (int i = 0; i < TVocEnc::FrameSamples; ++i)
        frame[i] = qint16((i % 40 - 20) * 800);
    const quint16 lin = enc.AddLin(frame);
    const QByteArray linear(reinterpret_cast<const char *>(enc.Packet()), lin);
    // Their CRC covers the padding of the input's length unit too: made to match.
    const char crcMatched = 1;
    add(QStringLiteral("rtp_audio_linear"), rtpPacket(96, 103, 8480, SsrcBase, linear), crcMatched);
    const QList<QByteArray> frames = tmsFrames();
    for (int i = 0; i < frames.size(); ++i)
        add(QStringLiteral("rtp_tms_frame%1").arg(i), rtpPacket(98, quint16(21 + i), 99, SsrcBase + 2, frames.at(i)),
            crcMatched);
    // Changed past their CRC, which the target makes to match.
    out->append({t, QStringLiteral("rtp_audio_linear_crc_matched"),
                 datagram(rtpPacket(96, 104, 8640, SsrcBase, changed(linear, 2)), crcMatched)});
    out->append({t, QStringLiteral("rtp_audio_after_refusal"), datagram(rtpPacket(8, 105, 8800, SsrcBase, voice), 2)});
    out->append({t, QStringLiteral("rtp_tms_text_crc_matched"),
                 datagram(rtpPacket(98, 30, 99, SsrcBase + 2, changed(frames.first(), 14)), crcMatched)});
    add(QStringLiteral("rtp_audio_longest"), rtpPacket(8, 101, 8160, SsrcBase, QByteArray(TNetRtpPacket::MaxAudioPayload, 'U')));
    add(QStringLiteral("rtp_audio_too_long"), rtpPacket(8, 102, 8320, SsrcBase, QByteArray(TNetRtpPacket::MaxAudioPayload + 1, 'U')));
    for (int s = 0; s < Services; s += 2) {
        add(QStringLiteral("rtcp_sr_sdes_bye_service%1").arg(s), rtcpCompound(s, true));
        add(QStringLiteral("rtcp_rr_sdes_bye_service%1").arg(s), rtcpCompound(s, false));
    }
    // A sequence: in order, a duplicate, a gap, a jump back.
    QByteArray seq;
    for (quint16 n : {quint16(10), quint16(11), quint16(11), quint16(15), quint16(3)})
        seq += datagram(rtpPacket(0, n, 160u * n, SsrcBase, voice));
    out->append({t, QStringLiteral("rtp_audio_sequence"), seq});
    out->append({t, QStringLiteral("all_datagrams"), all});
}

// USB replies: each step on the simulated controller's own reply data, and
// the faults of header echo and sizes.
void usbSeeds(QList<TFuzzSeed> *out)
{
    const QString t = QStringLiteral("fuzz_usbreply");
    auto step = [](TUsbFuzzStep s, int arg = 0) { return QByteArray(1, char(s)) + char(arg); };
    // Form bytes of a reply: the controller's own, or its data replaced.
    const char Own = 0;
    auto data = [](const QByteArray &d) {
        if (d.size() <= 255)
            return QByteArray(1, char(0x20)) + char(d.size()) + d;
        return QByteArray(1, char(0x40)) + char((d.size() + 3) / 4) + d + QByteArray((4 - d.size() % 4) % 4, '\0');
    };
    TSimController nt(TSimController::Personality::Nt);
    const TDevIdent id = nt.identity();
    const auto *idb = reinterpret_cast<const quint8 *>(&id);
    const QByteArray ident = step(UsbStepIdent) + data(TSimReply::word(id.model))
                             + data(TSimReply::words(idb + 2, 12)) + data(TSimReply::words(idb + 14, 14));
    out->append({t, QStringLiteral("ident_nt"), ident});
    out->append({t, QStringLiteral("ident_lt"), step(UsbStepIdent) + data(TSimReply::word(0x0400))
                                                      + data(TSimReply::words(idb + 2, 12))});
    out->append({t, QStringLiteral("general_nt"), step(UsbStepGeneral) + data(TSimReports::pattern(16, 0x10))
                                                        + data(TSimReports::pattern(32, 0x20))
                                                        + data(TSimReports::pattern(28, 0x30))});
    out->append({t, QStringLiteral("general_reset"), step(UsbStepResetGeneral) + Own + Own + Own});
    for (int port = 0; port < 2; ++port)
        out->append({t, QStringLiteral("port%1").arg(port),
                     step(UsbStepPort, port) + data(TSimReports::pattern(516, 0x40))});
    out->append({t, QStringLiteral("net"), step(UsbStepNet) + data(TSimReports::pattern(200, 0x50))});
    out->append({t, QStringLiteral("netch3"), step(UsbStepNetCh, 3) + data(TSimReports::pattern(100, 0x60))
                                                  + data(TSimReports::pattern(60, 0x70))});
    out->append({t, QStringLiteral("report_resets"), step(UsbStepResetPort, 1) + Own + step(UsbStepResetNet) + Own
                                                         + step(UsbStepResetNetCh, 5) + Own + Own});
    out->append({t, QStringLiteral("trace"), step(UsbStepTrace, 0x05) + Own
                                                 + data(wireBe16(0) + TSimReports::pattern(40, 1))
                                                 + data(wireBe16(2) + TSimReports::pattern(12, 2))});
    const QByteArray block = TSimMonitor::block(1, TSimReports::pattern(252, 3));
    out->append({t, QStringLiteral("monitor"), step(UsbStepMonitor, 1 << 1 | 1) + Own + char(block.size() / 4) + block
                                                   + char(0xFF)});
    // The monitor's read failing in the verbose mode: the link counts as gone.
    out->append({t, QStringLiteral("monitor_gone_verbose"), step(UsbStepMode, 2) + step(UsbStepMonitor, 1 << 1 | 1)
                                                              + Own + char(0xFF)});
    out->append({t, QStringLiteral("config_read"), step(UsbStepConfigRead)});
    // The first READ reply cut short; the first configuration chunk zeroed,
    // its stored CRC with it.
    out->append({t, QStringLiteral("config_read_cut"), step(UsbStepConfigRead) + Own + Own + Own + char(0x10)
                                                           + char(5)});
    out->append({t, QStringLiteral("config_read_bad_crc"), step(UsbStepConfigRead) + QByteArray(5, Own)
                                                               + data(QByteArray(255, '\0'))});
    out->append({t, QStringLiteral("config_write"), step(UsbStepConfigWrite)});
    out->append({t, QStringLiteral("config_write_other_edition"), step(UsbStepConfigWrite, 1)});
    out->append({t, QStringLiteral("live_test_verbose"), step(UsbStepMode, 2) + step(UsbStepLive, 2) + char(0x12)
                                                             + char(0x34)});
    // The loads on the controller's own replies, and the flash's status and
    // read-back, the bootloader's ACK and a boot piece cut short.
    out->append({t, QStringLiteral("flash_load"), step(UsbStepFlash, 40)});
    out->append({t, QStringLiteral("flash_busy"), step(UsbStepFlash, 1) + Own + Own + Own + data(QByteArray(1, '\x03'))
                                                      + data(QByteArray(1, '\x01'))});
    // The flash busy at every status poll of a load: the identification's
    // three replies, then the status read until the loader gives up.
    QByteArray busy = step(UsbStepFlash, 1) + Own + Own + Own;
    for (int i = 0; i < TDevFlashLoader::StatusPollLimit; ++i)
        busy += data(QByteArray(1, char(TDevFlashLoader::StatusBusy)));
    out->append({t, QStringLiteral("flash_not_ready"), busy});
    out->append({t, QStringLiteral("mcu_load"), step(UsbStepMcu, 40)});
    out->append({t, QStringLiteral("mcu_nack"), step(UsbStepMode, 2) + step(UsbStepMcu, 1) + Own + Own
                                                    + data(QByteArray(1, '\x1F')) + data(QByteArray())});
    // The flash's first status reply cut short: the step's failure text.
    out->append({t, QStringLiteral("flash_status_cut"), step(UsbStepFlash, 1) + Own + Own + Own + char(0x10) + char(5)});
    // An MCU load in the verbose mode on the bootloader's own replies: the
    // command, version and ID lists, the erased pages.
    out->append({t, QStringLiteral("mcu_verbose"), step(UsbStepMode, 2) + step(UsbStepMcu, 1)});
    // A reply longer than the transfer size fails its read: the first line
    // exchange, the first bootloader command, the release after the check.
    const QByteArray oversize = char(0x40) + QByteArray(1, char(127)) + QByteArray(508, '\0');
    out->append({t, QStringLiteral("mcu_lines_error"), step(UsbStepMcu, 1) + QByteArray(3, Own) + oversize});
    out->append({t, QStringLiteral("mcu_command_error"), step(UsbStepMcu, 1) + QByteArray(5, Own) + oversize});
    out->append({t, QStringLiteral("mcu_release_error"), step(UsbStepMcu, 1) + QByteArray(23, Own) + oversize});
    // The read-back refused at its address, then its length, then its
    // command: a retry after each.
    const QByteArray nack = data(QByteArray(1, '\x1F'));
    const QByteArray ack = data(QByteArray(1, '\x79'));
    out->append({t, QStringLiteral("mcu_verify_retries"),
                 step(UsbStepMcu, 1) + QByteArray(17, Own) + Own + nack + ack + ack + nack + nack});
    out->append({t, QStringLiteral("boot_load"), step(UsbStepBoot, 20)});
    out->append({t, QStringLiteral("boot_cut"), step(UsbStepBoot, 8) + char(0) + char(0x80 | 10)});
    out->append({t, QStringLiteral("late_replies"), step(UsbStepLate, 2) + Own + Own + Own});
    // The LT edition, each step the last of its input: past the input's end
    // its replies are the controller's own.
    const struct
    {
        const char *name;
        QByteArray step;
    } lt[] = {{"lt_general", step(UsbStepGeneral)},         {"lt_port0", step(UsbStepPort, 0)},
              {"lt_netch0", step(UsbStepNetCh, 0)},         {"lt_config_read", step(UsbStepConfigRead)},
              {"lt_config_write", step(UsbStepConfigWrite)}, {"lt_mcu", step(UsbStepMcu, 1)}};
    for (const auto &s : lt)
        out->append({t, QLatin1String(s.name), step(UsbStepEdition, 0) + s.step});
    // Header echo and sizes.
    out->append({t, QStringLiteral("wrong_id"), step(UsbStepIdent) + char(0x01) + wireBe16(9)});
    out->append({t, QStringLiteral("wrong_op"), step(UsbStepGeneral) + char(0x02) + char(3)});
    out->append({t, QStringLiteral("wrong_ch"), step(UsbStepPort, 1) + char(0x04) + char(0)});
    out->append({t, QStringLiteral("rds_beyond_data"), step(UsbStepNet) + char(0x08) + wireBe16(0xFFFF)});
    out->append({t, QStringLiteral("reply_cut"), step(UsbStepGeneral) + char(0x10) + char(5)});
    out->append({t, QStringLiteral("reply_oversize"), step(UsbStepNet) + char(0x60) + char(200)
                                                          + TSimReports::pattern(1600, 9)});
    // The link lost (an empty read), then found again: the transfer-size
    // reply and the identification from the input.
    out->append({t, QStringLiteral("relink"), step(UsbStepIdent) + char(0x10) + char(0) + step(UsbStepCheck)
                                                  + data(wireBe16(512)) + ident.mid(2)});
    out->append({t, QStringLiteral("relink_size_zero"), step(UsbStepIdent) + char(0x10) + char(0)
                                                            + step(UsbStepCheck) + data(wireBe16(0))});
}

// Report and trace records: the simulated controller's own report bodies,
// with the head words that pick the pages set to each edition, port mode and
// channel protocol, and its trace records on every channel.
void reportSeeds(QList<TFuzzSeed> *out)
{
    const QString t = QStringLiteral("fuzz_reports");
    auto reply = [](const QByteArray &d) { return wireBe16(quint16(d.size())) + d; };
    auto step = [](TReportFuzzKind k, int arg = 0) { return QByteArray(1, char(k)) + char(arg); };
    // A body whose first word is the given head.
    auto headed = [](quint16 head, int size, int seed) {
        return wireBe16(head) + TSimReports::pattern(size - 2, seed);
    };
    // The Ethernet block's first value: its link, speed and duplex bits.
    auto generalWith = [&](quint16 ethFlags) {
        return step(ReportKindGeneral) + reply(TSimReports::pattern(16, 0x10)) + reply(TSimReports::pattern(32, 0x20))
               + reply(wireBe16(0) + wireBe16(ethFlags) + TSimReports::pattern(24, 0x34));
    };
    const QByteArray general = step(ReportKindGeneral) + reply(TSimReports::pattern(16, 0x10))
                               + reply(TSimReports::pattern(32, 0x20)) + reply(TSimReports::pattern(28, 0x30));
    const QByteArray generalLt = step(ReportKindGeneral) + reply(TSimReports::pattern(8, 0x10))
                                 + reply(TSimReports::pattern(28, 0x30));
    const char Nt = 0, Lt = char(ReportSetupLt), Full = char(ReportSetupFull);
    out->append({t, QStringLiteral("general_nt"), Nt + general + general});
    // A DSP that has not run yet (no load), then each Ethernet state.
    const QByteArray idle = step(ReportKindGeneral) + reply(QByteArray(16, '\0')) + reply(QByteArray(32, '\0'))
                            + reply(QByteArray(28, '\0'));
    out->append({t, QStringLiteral("general_ethernet_states"),
                 Nt + idle + generalWith(0) + generalWith(1) + generalWith(7)});
    out->append({t, QStringLiteral("general_nt_full"), Full + general});
    out->append({t, QStringLiteral("general_lt"), Lt + generalLt});
    // Every mode of each edition on port 0, then one of no pages; the NT
    // SM mode on port 1 too.
    auto ports = [&](int modes, bool nt) {
        QByteArray b;
        const QList<int> each = QList<int>{0, 1, 2, 3, 4}.mid(0, modes) << 7;
        for (int m : each)
            b += step(ReportKindPort, 0) + reply(headed(quint16(m), 516, 0x40));
        if (nt)
            b += step(ReportKindPort, 1) + reply(headed(1, 516, 0x41));
        return b;
    };
    out->append({t, QStringLiteral("port_lt_modes"), Lt + ports(3, false)});
    out->append({t, QStringLiteral("port_nt_modes"), Nt + ports(5, true)});
    out->append({t, QStringLiteral("port_nt_modes_full"), Full + ports(5, true)});
    out->append({t, QStringLiteral("net_nt"), Full + step(ReportKindNet) + reply(TSimReports::pattern(200, 0x50))});
    out->append({t, QStringLiteral("net_nt_longest"),
                 Nt + step(ReportKindNet) + reply(TSimReports::pattern(ReportReplyMax, 0x51))});
    out->append({t, QStringLiteral("net_lt"), Lt + step(ReportKindNet) + reply(TSimReports::pattern(200, 0x50))});
    // Each protocol of a channel, its audio report after each.
    QByteArray channels;
    for (int p : {0, 1, 2})
        channels += step(ReportKindNetCh, 3) + reply(headed(quint16(p), 100, 0x60))
                    + reply(TSimReports::pattern(60, 0x70));
    out->append({t, QStringLiteral("netch_protocols"), Nt + channels});
    out->append({t, QStringLiteral("netch_lt"), Lt + step(ReportKindNetCh, 7) + reply(headed(1, 100, 0x60))
                                                    + reply(TSimReports::pattern(60, 0x70))});
    // Trace records of every channel, the last one's channel not ticked.
    auto traceRecords = [&](int ticked) {
        QByteArray b = step(ReportKindTrace, ticked | 3 << 4);
        for (quint16 ch = 0; ch < 4; ++ch)
            b += reply(TSimReply::word(ch) + TSimReports::pattern(12 + 8 * ch, ch));
        return b;
    };
    out->append({t, QStringLiteral("trace_view"), Nt + traceRecords(0x0F) + traceRecords(0x07)});
    out->append({t, QStringLiteral("trace_text"), char(ReportSetupText) + traceRecords(0x0F)});
    out->append({t, QStringLiteral("trace_pcap"), char(ReportSetupPcap | ReportSetupNoView) + traceRecords(0x0F)});
    out->append({t, QStringLiteral("trace_other_channel"), Nt + step(ReportKindTrace, 0x0F)
                                                               + reply(TSimReply::word(9) + TSimReports::pattern(8, 0))});
    // Replies the polls refuse or cut, then the other edition.
    out->append({t, QStringLiteral("short_and_long"),
                 Nt + step(ReportKindGeneral) + reply(QByteArray(3, '\x11')) + reply(QByteArray())
                     + reply(TSimReports::pattern(40, 0x30)) + step(ReportKindPort, 0) + reply(QByteArray(1, '\x03'))
                     + step(ReportKindPort, 1) + reply(TSimReports::pattern(517, 0x40)) + step(ReportKindNet)
                     + reply(QByteArray()) + step(ReportKindNetCh, 0) + reply(TSimReports::pattern(1001, 0x60))
                     + reply(TSimReports::pattern(5, 0x70))});
    out->append({t, QStringLiteral("edition_switch"), Nt + general + step(ReportKindEdition, 0) + generalLt
                                                          + step(ReportKindNet) + reply(TSimReports::pattern(200, 0x50))});
}

} // namespace

QString fuzzArea(const QString &target)
{
    if (target == QLatin1String("fuzz_panelxcmp"))
        return QStringLiteral("panels");
    if (target == QLatin1String("fuzz_usbreply"))
        return QStringLiteral("link");
    if (target == QLatin1String("fuzz_configfile"))
        return QStringLiteral("app");
    if (target == QLatin1String("fuzz_reports"))
        return QStringLiteral("reports");
    return QStringLiteral("terminal");
}

QList<TFuzzSeed> fuzzWireSeeds()
{
    QList<TFuzzSeed> seeds;
    xcmpStreamSeeds(&seeds);
    datagramSeeds(&seeds);
    panelSeeds(&seeds);
    usbSeeds(&seeds);
    reportSeeds(&seeds);
    return seeds;
}

QList<TFuzzSeed> fuzzConfigFileSeeds(TK526 &w)
{
    const QString t = QStringLiteral("fuzz_configfile");
    const TCrc16 crc;
    auto file = [&crc](void *image, int size) {
        auto *b = static_cast<quint8 *>(image);
        const quint16 sum = crc.crc16(b + 2, unsigned(size - 2));
        b[0] = quint8(sum);
        b[1] = quint8(sum >> 8);
        return QByteArray(reinterpret_cast<const char *>(b), size);
    };
    // Control 1 (the CRC as given), 2 (read twice, the second replacing the first).
    QList<TFuzzSeed> seeds;
    TDocuments &docs = w.documents();
    for (bool nt : {false, true}) {
        w.newConfig().newDevConfig(nt);
        TDevBoardId &b = docs.devImage().board;
        b.year = 2026;
        b.month = 12;
        b.day = 17;
        const QByteArray f = file(&docs.devImage(), TDevFile_Size);
        const QString ed = nt ? QStringLiteral("nt") : QStringLiteral("lt");
        seeds.append({t, QStringLiteral("new_") + ed + QStringLiteral(".kcd"), QByteArray(1, char(1)) + f});
        seeds.append({t, QStringLiteral("new_") + ed + QStringLiteral("_replaced.kcd"), QByteArray(1, char(2)) + f});
        // The radio ports in the modes whose pages a new configuration does
        // not show, two ports to an image (on LT only port 1 has them).
        const TDevRegionInfo ports = devRegion(TDevRegion::RadioPorts, nt);
        const QList<QPair<quint16, quint16>> modes = nt ? QList<QPair<quint16, quint16>>{{1, 2}, {3, 4}, {0, 0}}
                                                        : QList<QPair<quint16, quint16>>{{1, 0}, {2, 0}};
        for (const auto &m : modes) {
            auto *img = reinterpret_cast<quint8 *>(&docs.devImage());
            putLe16(img + ports.offset + WDevRadioMode::ModeWord, m.first);
            putLe16(img + ports.offset + ports.size + WDevRadioMode::ModeWord, m.second);
            seeds.append({t, QStringLiteral("ports_modes_%1_%2_").arg(m.first).arg(m.second) + ed + QStringLiteral(".kcd"),
                          QByteArray(1, char(1)) + file(img, TDevFile_Size)});
        }
        docs.closeDevConfig();
    }
    w.newConfig().newTermConfig();
    const QByteArray f = file(&docs.termImage(), TTermFile_Size);
    seeds.append({t, QStringLiteral("new_terminal.tcd"), QByteArray(1, char(1)) + f});
    seeds.append({t, QStringLiteral("new_terminal_replaced.tcd"), QByteArray(1, char(2)) + f});
    docs.closeTermConfig();
    seeds.append({t, QStringLiteral("short"), QByteArray(1, char(0)) + f.left(8)});
    return seeds;
}
