/*
 * Runs a TXcmp and a TTms client over a network engine and loopback sockets and compares whole
 * byte sequences in both directions. A client's request goes through its transmit FIFO in the bank
 * to the engine, which sends it to a peer object that keeps what arrived. The other way, a peer
 * sends, the engine fills the receive FIFO, and the client decodes, signals and holds records
 * until they are taken. Each test gets new objects from init(), connects first and acts
 * afterwards. The builders at the top and the hex strings in the rows together define the expected
 * wire format.
 */
#include <QtTest>

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include "link/ByteOrder.h"
#include "link/TCrc16.h"
#include "link/TTermFifoBank.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/engine/TTms.h"
#include "terminal/engine/TXcmp.h"

Q_DECLARE_METATYPE(QList<QByteArray>)

// The XCMP and text-message clients of a radio panel on a running network
// engine, against a controller's XCMP server and RTP ports on loopback.
namespace {
const int NetWaitMs = 10000;
const int Ch = 5;           // not channel 0: the bank entries of both sides must agree
const int TmsService = 2;
const quint8 FarPt0 = 120;  // the controller's payload types: 120 + service
const quint32 FarSsrc0 = 0x22220000;
const quint32 Radio = 0xC0000201;       // 192.0.2.1
const quint32 Sender = 0xC0000207;      // 192.0.2.7
const char *const FixedPeer = "192.0.2.9";
// Peer RTP sockets: 0 takes AUDIO, 1 takes TMS.
const int AudioSock = 0;
const int TmsSock = 1;

// fromHex() skips characters that are not hex digits, so the spaces that group fields in the rows
// below do no harm.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Channel settings for the controller's port; sender reports every 100 s,
// so none comes between the datagrams a test looks at.
TTermNetCfg cfg(quint16 ctrlPort)
{
    TTermNetCfg c = TNetTestSetup::cfg(ctrlPort);
    for (quint16 &t : c.rtcpTimer)
        t = 100;
    return c;
}

QByteArray be16(int v)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), quint16(v));
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    putBe32(reinterpret_cast<quint8 *>(b.data()), v);
    return b;
}

// The length in front does not count its own two bytes: a body of 3 bytes starts with 0003 and
// takes 5 on the wire.
QByteArray prefixed(const QByteArray &body) { return be16(body.size()) + body; }

// Text messages carry the low byte first, XCMP display text the high byte first: 'H' is 48 00 in
// the one and 00 48 in the other.
QByteArray utf16(const QString &s, bool bigEndian = false)
{
    QByteArray b;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        b.append(bigEndian ? hi : lo);
        b.append(bigEndian ? lo : hi);
    }
    return b;
}

// A text-message frame: CRC-16/XMODEM, address, two zero bytes, PDU.
QByteArray frameOf(quint32 address, const QByteArray &pdu)
{
    // The CRC covers the address, the zero bytes and the PDU, but not itself. A frame is therefore
    // 8 bytes longer than its PDU.
    const QByteArray rest = be32(address) + hex("0000") + pdu;
    const quint16 crc = crc16Ccitt(reinterpret_cast<const quint8 *>(rest.constData()),
                                   unsigned(rest.size()));
    return be16(crc) + rest;
}

// A TMS PDU without further header bytes; L counts h0, h1 and the rest.
QByteArray pduOf(int h0, const QByteArray &rest)
{
    // With a rest of 2 bytes L is 4 and the whole PDU 6 bytes, as L leaves out its own two bytes.
    return be16(2 + rest.size()) + char(h0) + char(0) + rest;
}

QByteArray rtp(quint8 pt, quint16 seq, quint32 ts, quint32 ssrc, const QByteArray &payload)
{
    // A 12-byte RTP header: 0x80 is version 2 without padding, extension or contributing sources.
    // The marker bit stays clear as long as pt is below 128.
    return hex("80") + char(pt) + be16(seq) + be32(ts) + be32(ssrc) + payload;
}

// The maker broadcast 0xBFFF as it travels: kind, flag, then per service
// {port, 0, payload type, SSRC}, big-endian.
QByteArray veltWire(int kind, int flag, const TNetRtpTarget &t)
{
    QByteArray b = hex("bfff") + char(kind) + char(flag);
    for (const TNetRtpEntry &e : t.entry)
        b += be16(e.port) + char(0) + char(e.payloadType) + be32(e.ssrc);
    return b;
}

QString text(int chars)
{
    QString s;
    for (int i = 0; i < chars; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

// Everything the client holds, drained, as one line.
QString drained(TXcmp &x)
{
    // Parts are grouped by kind in a fixed order, not in order of arrival, so a row's expected
    // text must follow this order. Model and transmit state are only read; the records are taken
    // until none is left.
    QStringList parts;
    const QByteArray model(reinterpret_cast<const char *>(x.model()));
    if (!model.isEmpty())
        parts << QStringLiteral("model ") + QString::fromLatin1(model);
    if (x.txCtrl())
        parts << QStringLiteral("tx on");
    TXcmpDispRec d;
    while (x.takeDisp(&d))
        parts << QStringLiteral("line %1 '%2'").arg(d.line).arg(d.text);
    TXcmpIndRec i;
    while (x.takeInd(&i))
        parts << QStringLiteral("ind %1 %2 %3 %4 %5 %6")
                     .arg(i.id, 4, 16, QLatin1Char('0'))
                     .arg(i.state)
                     .arg(i.bits)
                     .arg(i.pattern, 4, 16, QLatin1Char('0'))
                     .arg(i.time)
                     .arg(i.repeat);
    TXcmpRtpRec r;
    while (x.takeVelt(&r)) {
        QString v = QStringLiteral("velt %1 %2").arg(r.kind).arg(r.flag);
        for (const TNetRtpEntry &e : r.target.entry)
            v += QStringLiteral(" %1/%2/%3").arg(e.port).arg(e.payloadType).arg(e.ssrc, 0, 16);
        parts << v;
    }
    return parts.join(QStringLiteral("; "));
}

QStringList drained(TTms &t)
{
    QStringList out;
    TTmsTxt txt;
    while (t.takeTxt(&txt))
        out << QStringLiteral("txt %1 %2 '%3'").arg(txt.seq).arg(txt.address, 8, 16, QLatin1Char('0')).arg(txt.text);
    TTmsAck ack;
    while (t.takeAck(&ack))
        out << QStringLiteral("ack %1 %2 %3").arg(ack.seq).arg(ack.address, 8, 16, QLatin1Char('0')).arg(ack.ok);
    return out;
}
} // namespace

// What a radio panel does with its two clients: both on the channel's
// FIFOs, taken by their bank entry numbers. Acting as the panel and the
// dock, it passes the far side's services to the engine when the maker
// broadcast says ready, and on the channel's own description (the first
// time) runs both clients, sends the description and asks for the model.
class TPanelStandIn : public QObject
{
public:
    // The transmit FIFO is passed first, then the receive FIFO. On channel 5 that makes entries 43
    // and 83 for XCMP, and 45 and 85 for text messages.
    TPanelStandIn(TTermFifoBank *bank, int ch) : ch(ch)
    {
        xcmp.init(bank->fifo(18 + 5 * ch), bank->fifo(58 + 5 * ch));
        tms.init(bank->fifo(20 + 5 * ch), bank->fifo(60 + 5 * ch));
    }

    // Must be called before the controller sends its broadcast, or the signal finds nobody
    // listening. Both connections have this object as context, so they end with it, and cleanup()
    // deletes it before the engine that the first one captures.
    void actOn(TThreadNet *net)
    {
        connect(&xcmp, &TXcmp::chgVelt, this, [this, net] {
            TXcmpRtpRec r;
            while (xcmp.takeVelt(&r))
                if (r.flag)
                    net->rtpDst(uchar(this->ch), r.target);
        });
        connect(net, &TThreadNet::rtpSrc, this, [this](uchar num, TNetRtpTarget src) {
            // The engine serves several channels, and only this panel's counts. The started flag
            // makes a later description of the same channel leave the clients alone, so the answer
            // goes out once.
            if (num != this->ch || started)
                return;
            started = true;
            // Running comes before sending, because a stopped client drops what it is asked to
            // send. The text client starts only if the engine opened a port for its service.
            xcmp.run(true);
            if (src.entry[TmsService].port != 0)
                tms.run(true);
            // The description goes out before the status request; makerHandshake() compares the
            // two as one byte sequence in this order.
            xcmp.sendVelt(1, src);
            xcmp.reqStatus(7);
        });
    }

    // The order here is the order of the "emitted" lists in repliesDecoded_data(); a change in one
    // needs the same change in the other.
    QList<int> signalCounts() const
    {
        return {velt.count(), disp.count(), ind.count(), model.count(), txCtrl.count()};
    }

    const int ch;
    bool started = false;
    TXcmp xcmp;
    TTms tms;
    // The spies are declared after the clients because members are constructed in order of
    // declaration, and a spy needs a constructed object to connect to.
    QSignalSpy velt{&xcmp, &TXcmp::chgVelt};
    QSignalSpy disp{&xcmp, &TXcmp::chgDisp};
    QSignalSpy ind{&xcmp, &TXcmp::chgInd};
    QSignalSpy model{&xcmp, &TXcmp::chgModel};
    QSignalSpy txCtrl{&xcmp, &TXcmp::chgTxCtrl};
    QSignalSpy txt{&tms, &TTms::Txt};
    QSignalSpy ack{&tms, &TTms::Ack};
};

// Tests share no state except the stored fixed peer: init() builds engine, peers and panel anew
// for each data row, and cleanup() removes them. Rows can therefore rely on counters and RTP
// sequence numbers starting afresh.
class TestTermClients : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestsOnTheWire_data();
    void requestsOnTheWire();
    void stoppedClientsSendNothing();
    void repliesDecoded_data();
    void repliesDecoded();
    void makerHandshake_data();
    void makerHandshake();
    void textsOut_data();
    void textsOut();
    void textsIn_data();
    void textsIn();

private:
    void connectXcmp(int ch);
    // AUDIO on peer socket 0; TMS on socket 1, or on socket 0 with AUDIO.
    TNetRtpTarget farTarget(bool sharedPort = false) const;
    TNetRtpTarget connectServices(int ch);

    TNetTestSetup *setup = nullptr;
    TFixedNetClock *clock = nullptr;
    TTermFifoBank *bank = nullptr;
    TThreadNet *net = nullptr;
    TLoopbackXcmpPeer *ctrl = nullptr;
    TLoopbackRtpPeer *ports = nullptr;
    TPanelStandIn *panel = nullptr;
};

// The two names decide which settings store QSettings() opens, so they are set before the fixed
// peer is written. The "fixed PDU" row of textsOut_data() expects this peer as its address.
void TestTermClients::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("K516 tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_termclients"));
    QSettings().setValue(TTms::FixedPeerKey, QString::fromLatin1(FixedPeer));
}

// The bank comes before the engine and the panel, since both work on its FIFOs. The clock stands
// still, which lets a test call TThreadNet::rtpNow() after a packet arrived and still get the
// timestamp inside that packet.
void TestTermClients::init()
{
    setup = new TNetTestSetup;
    clock = new TFixedNetClock(QDateTime(QDate(2024, 5, 6), QTime(12, 0, 0, 500)));
    bank = new TTermFifoBank;
    net = new TThreadNet(nullptr, bank);
    ctrl = new TLoopbackXcmpPeer;
    ports = new TLoopbackRtpPeer(2);
    panel = new TPanelStandIn(bank, Ch);
}

// Users go before what they use: the panel's clients and the engine both hold on to the bank, so
// it is deleted after them.
void TestTermClients::cleanup()
{
    delete panel;
    delete net;
    delete ports;
    delete ctrl;
    delete bank;
    delete clock;
    delete setup;
    panel = nullptr;
    net = nullptr;
}

// Waits for both ends, the connection accepted by the peer and the engine's own socket in the
// connected state. Without the second wait a request could be made before the engine can write it.
void TestTermClients::connectXcmp(int ch)
{
    net->setCfg(uchar(ch), cfg(ctrl->port()));
    net->setRun(uchar(ch), true);
    QTRY_VERIFY_WITH_TIMEOUT(ctrl->current() != nullptr, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(ch).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
}

// Only AUDIO and TMS are filled in; the other entries keep their defaults. On a shared port the
// two entries still differ: payload types 120 and 122, and SSRCs ending in 0 and 2.
TNetRtpTarget TestTermClients::farTarget(bool sharedPort) const
{
    TNetRtpTarget t;
    for (int s : {0, TmsService}) {
        t.entry[s].payloadType = quint8(FarPt0 + s);
        t.entry[s].port = ports->port(s == 0 || sharedPort ? AudioSock : TmsSock);
        t.entry[s].ssrc = FarSsrc0 + quint32(s);
    }
    return t;
}

// Returns the terminal's own ports, payload types and SSRCs as the engine reports them, or a
// default target on a timeout. Callers detect that by a TMS port of 0.
TNetRtpTarget TestTermClients::connectServices(int ch)
{
    net->setCfg(uchar(ch), cfg(ctrl->port()));
    // The spy exists before rtpDst() because the engine may report within that call. The wait is
    // then skipped, as it would look for a further signal and run into its time limit.
    QSignalSpy src(net, &TThreadNet::rtpSrc);
    net->rtpDst(uchar(ch), farTarget());
    if (src.isEmpty())
        src.wait(NetWaitMs);
    if (src.isEmpty())
        return TNetRtpTarget();
    return src.last().at(1).value<TNetRtpTarget>();
}

// Passed through the data table as an int, which needs no metatype registration, and turned back
// in the switch of the test.
enum Request { ReqStatus, ReqDisp, ReqInd, ReqTxCtrl, SendPui, SendVelt };

void TestTermClients::requestsOnTheWire_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QByteArray>("wire");
    // Each string starts with the two-byte length. Here 0003 counts the type 000e and the status
    // number 07.
    QTest::newRow("status 7: model number") << int(ReqStatus) << 7 << 0 << hex("0003000e07");
    QTest::newRow("display 1, 3") << int(ReqDisp) << 1 << 3 << hex("00050401010303");
    QTest::newRow("indicators 1, 1") << int(ReqInd) << 1 << 1 << hex("000804020101020000ff");
    QTest::newRow("tx control 80, ff") << int(ReqTxCtrl) << 0x80 << 0xFF << hex("0004041580ff");
    QTest::newRow("pui 0123 pressed") << int(SendPui) << 0x0123 << 1 << hex("0009b40500000123010003");
    QTest::newRow("pui 0123 released") << int(SendPui) << 0x0123 << 0 << hex("0009b40500000123000003");
    // Here a is the flag, the fourth byte of the message. Entry 0 is port 753a, a zero, type 60
    // and SSRC 000004d2; the other four entries are 32 zero bytes. Together 4 + 8 + 32 = 44 bytes,
    // which is the length 002c.
    QTest::newRow("maker broadcast, entry 0 = 96/30010/1234")
        << int(SendVelt) << 1 << 0 << hex("002cbfff0001753a0060000004d2") + QByteArray(32, '\0');
}

void TestTermClients::requestsOnTheWire()
{
    QFETCH(int, request);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QByteArray, wire);
    connectXcmp(Ch);
    // Tracing starts after the connection is up, so the single entry expected below is the request
    // itself.
    net->runTrcRad(uchar(Ch), true);
    QSignalSpy trc(net, &TThreadNet::xcmpTrc);
    TXcmp &x = panel->xcmp;
    TNetRtpTarget t;
    // The members do not follow the wire order: payload type comes first and the port third, while
    // the broadcast sends the port first.
    t.entry[0] = {96, 0, 30010, 1234};
    switch (Request(request)) {
    case ReqStatus: x.reqStatus(quint8(a)); break;
    case ReqDisp: x.reqDisp(quint8(a), quint8(b)); break;
    case ReqInd: x.reqInd(quint8(a), quint8(b)); break;
    case ReqTxCtrl: x.reqTxCtrl(quint8(a), quint8(b)); break;
    case SendPui: x.sendPui(quint16(a), quint8(b)); break;
    case SendVelt: x.sendVelt(quint8(a), &t); break;
    }
    // Written by the time the request returns.
    const TNetChannel &c = net->channel(Ch);
    QCOMPARE(c.counters[TNetChannel::XcmpSent], 1u);
    // The byte counter includes the length prefix, as wire does.
    QCOMPARE(c.counters[TNetChannel::XcmpBytesSent], quint32(wire.size()));
    QCOMPARE(trc.count(), 1);
    QCOMPARE(trc.at(0).at(0).value<uchar>(), uchar(Ch));
    // The first 7 bytes of a trace entry are skipped; what follows must be the message with its
    // length prefix.
    QCOMPARE(trc.at(0).at(1).toByteArray().mid(7).toHex(), wire.toHex());
    // Waiting for the size first lets the comparison after it show the differing bytes instead of
    // a plain timeout.
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->received().size(), wire.size(), NetWaitMs);
    QCOMPARE(ctrl->received().toHex(), wire.toHex());
}

// Requests made while a client is stopped are dropped, not queued: after the restart the peers see
// one status request and one text, nothing from before.
void TestTermClients::stoppedClientsSendNothing()
{
    connectXcmp(Ch);
    // The text service is connected before the client is stopped, so a missing packet can only be
    // due to the stop and not to a missing destination.
    QVERIFY(connectServices(Ch).entry[TmsService].port != 0);
    panel->xcmp.run(false);
    panel->tms.run(false);
    panel->xcmp.reqStatus(7);
    panel->xcmp.sendPui(0x0123, 1);
    panel->tms.sendTxt({5, Radio, QStringLiteral("Hi")});
    panel->tms.sendFixed();
    const TNetChannel &c = net->channel(Ch);
    // The counters can be read at once, because a request is written within the call that makes
    // it.
    QCOMPARE(c.counters[TNetChannel::XcmpSent], 0u);
    QCOMPARE(c.svc[TmsService].txPackets, 0u);

    // Running again: only what is asked from now on goes out.
    panel->xcmp.run(true);
    panel->tms.run(true);
    panel->xcmp.reqStatus(7);
    panel->tms.sendTxt({5, Radio, QStringLiteral("Hi")});
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->received().toHex(), hex("0003000e07").toHex(), NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ports->receivedOn(TmsSock).size(), 1, NetWaitMs);
    QCOMPARE(quint8(ports->receivedOn(TmsSock).at(0).at(3)), quint8(1)); // sequence number 1
    QCOMPARE(ports->receivedOn(AudioSock).size(), 0);
}

void TestTermClients::repliesDecoded_data()
{
    QTest::addColumn<QList<QByteArray>>("segments"); // as the controller writes them
    QTest::addColumn<int>("messages");               // XCMP messages the engine reads
    QTest::addColumn<QList<int>>("emitted");         // velt, disp, ind, model, txCtrl
    QTest::addColumn<QString>("held");

    using L = QList<QByteArray>;
    using S = QList<int>;
    // Type 800e, result 00, status number 07, then the text. Appending the literal adds no
    // terminating zero.
    const QByteArray model = hex("800e0007") + "M25RHF9AN5AE";
    // One indicator record is 9 bytes: id (2), state, bits, pattern (2), time (2) and repeat. This
    // one is drained as "0101 1 8 00ff 16 2".
    const QByteArray e1 = hex("0101 01 08 00ff 0010 02");
    const QByteArray e2 = hex("0102 00 00 0000 0000 00");
    const QByteArray e3 = hex("0203 01 01 0001 0001 01");
    // The count byte says 3, but the third record is cut to 8 of its 9 bytes, so the decoder must
    // go by the bytes present and not by the count.
    const QByteArray ind3of2 = hex("8402 00 00 03 09 00") + e1 + e2 + e3.left(8);
    const QByteArray dispAB = hex("b401 02 00") + be16(4) + utf16(QStringLiteral("AB"), true);
    TNetRtpTarget t;
    t.entry[0] = {110, 0, 5004, 0x01020304};
    t.entry[2] = {112, 0, 5006, 0x0A0B0C0D};
    const QByteArray velt = veltWire(3, 1, t);

    QTest::newRow("model reply") << L{prefixed(model)} << 1 << S{0, 0, 0, 1, 0}
                                 << "model M25RHF9AN5AE";
    // Differs from the model reply in the status number alone, so the text after it must not end
    // up as the model.
    QTest::newRow("status reply, byte 3 is 6")
        << L{prefixed(hex("800e0006") + "M25RHF9AN5AE")} << 1 << S{0, 0, 0, 0, 0} << "";
    QTest::newRow("model reply with nothing after") << L{prefixed(hex("800e0007"))} << 1
                                                    << S{0, 0, 0, 0, 0} << "";
    QTest::newRow("model reply, result 1") << L{prefixed(hex("800e0107") + "X")} << 1
                                           << S{0, 0, 0, 0, 0} << "";
    // Three messages but two signals: the repeated "on" changes nothing. The state has ended as
    // off, so nothing is held.
    QTest::newRow("tx control set, repeated, cleared in one segment")
        << L{prefixed(hex("b4150201")) + prefixed(hex("b4150201")) + prefixed(hex("b4150101"))} << 3
        << S{0, 0, 0, 0, 2} << "";
    QTest::newRow("tx control reply") << L{prefixed(hex("841500800201"))} << 1 << S{0, 0, 0, 0, 1}
                                      << "tx on";
    QTest::newRow("display broadcast") << L{prefixed(dispAB)} << 1 << S{0, 1, 0, 0, 0} << "line 1 'AB'";
    // The message takes 18 bytes with its prefix, and the cut after 9 falls inside the header. The
    // engine must keep the first half until the rest is there, and count one message.
    QTest::newRow("display reply across two segments")
        << L{prefixed(hex("8401 00 0000 03 00000000") + be16(4) + utf16(QStringLiteral("Да"), true)).left(9),
             prefixed(hex("8401 00 0000 03 00000000") + be16(4) + utf16(QStringLiteral("Да"), true)).mid(9)}
        << 1 << S{0, 1, 0, 0, 0} << QString::fromUtf8("line 2 'Да'");
    QTest::newRow("display broadcast, line byte 0")
        << L{prefixed(hex("b401 00 00") + be16(2) + utf16(QStringLiteral("x"), true))} << 1
        << S{0, 0, 0, 0, 0} << "";
    QTest::newRow("indicators: count 3, two whole records")
        << L{prefixed(ind3of2)} << 1 << S{0, 0, 1, 0, 0}
        << "ind 0101 1 8 00ff 16 2; ind 0102 0 0 0000 0 0";
    QTest::newRow("maker broadcast") << L{prefixed(velt)} << 1 << S{1, 0, 0, 0, 0}
                                     << "velt 3 1 5004/110/1020304 0/0/0 5006/112/a0b0c0d 0/0/0 0/0/0";
    // A full broadcast has 44 bytes. One byte short, it is rejected as a whole, without a record
    // for the entries that are complete.
    QTest::newRow("maker broadcast of 43 bytes") << L{prefixed(velt.left(43))} << 1
                                                 << S{0, 0, 0, 0, 0} << "";
    // The display text is sent before the transmit state but listed after it, since drained()
    // sorts by kind.
    QTest::newRow("three kinds in one segment")
        << L{prefixed(model) + prefixed(dispAB) + prefixed(hex("b4150201"))} << 3 << S{0, 1, 0, 1, 1}
        << "model M25RHF9AN5AE; tx on; line 1 'AB'";
    // A length of 0000 still counts as a message. The second one has type 000e without the top bit
    // that marks the reply 800e, so the client ignores it.
    QTest::newRow("empty message, then a request type")
        << L{hex("0000") + prefixed(hex("000e0007") + "X")} << 2 << S{0, 0, 0, 0, 0} << "";
}

void TestTermClients::repliesDecoded()
{
    QFETCH(QList<QByteArray>, segments);
    QFETCH(int, messages);
    QFETCH(QList<int>, emitted);
    QFETCH(QString, held);
    connectXcmp(Ch);
    const TNetChannel &c = net->channel(Ch);
    // Watches the engine's socket, so each segment is known to have arrived before the next is
    // written. Otherwise TCP could join the two halves of the split display reply, and the case
    // would test nothing special.
    QSignalSpy arrived(c.xcmpSocket, &QIODevice::readyRead);
    for (const QByteArray &seg : segments) {
        const int before = arrived.count();
        QVERIFY(ctrl->send(seg));
        QTRY_VERIFY_WITH_TIMEOUT(arrived.count() > before, NetWaitMs);
    }
    // Decoded inside the engine's read: done once the engine has counted them.
    QTRY_COMPARE_WITH_TIMEOUT(int(c.counters[TNetChannel::XcmpReceived]), messages, NetWaitMs);
    // Signals are compared before the records are taken; the two differ in number when one message
    // holds several records, as the indicator row has one signal for two records.
    QCOMPARE(panel->signalCounts(), emitted);
    QCOMPARE(drained(panel->xcmp), held);
    // Nothing is left for a second reader of the receive FIFO.
    QVERIFY(TNetTestSetup::drain(bank->fifo(TTermFifoBank::rx(Ch))).isEmpty());
}

void TestTermClients::makerHandshake_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("sharedPort"); // TMS on the AUDIO port of the controller
    QTest::newRow("channel 0") << 0 << false;
    QTest::newRow("channel 7") << 7 << false;
    QTest::newRow("channel 3, TMS on the AUDIO port") << 3 << true;
}

// Plays the whole start of a session: broadcast in, services opened, broadcast and status request
// out, model in, then one text with its acknowledgement. The later steps use the values read from
// the earlier answers.
void TestTermClients::makerHandshake()
{
    QFETCH(int, channel);
    QFETCH(bool, sharedPort);
    const int tmsSock = sharedPort ? AudioSock : TmsSock;
    // init() made a panel for channel Ch; it is replaced by one on the row's channel, and
    // connected to the engine before any traffic.
    delete panel;
    panel = new TPanelStandIn(bank, channel);
    panel->actOn(net);
    connectXcmp(channel);
    QSignalSpy src(net, &TThreadNet::rtpSrc);

    // The controller announces its services; the terminal connects to them
    // and answers with its own, then asks for the model number.
    QVERIFY(ctrl->send(prefixed(veltWire(3, 1, farTarget(sharedPort)))));
    QTRY_COMPARE_WITH_TIMEOUT(src.count(), 1, NetWaitMs);
    const TNetRtpTarget own = src.at(0).at(1).value<TNetRtpTarget>();
    const TNetChannel &c = net->channel(channel);
    QCOMPARE(own.entry[0].port, c.svcSocket[0]->localPort());
    // When the controller has both services on one port, the terminal uses the AUDIO socket for
    // TMS too. The SSRCs must differ even then.
    QCOMPARE(own.entry[TmsService].port, c.svcSocket[sharedPort ? 0 : TmsService]->localPort());
    QVERIFY(own.entry[TmsService].ssrc != own.entry[0].ssrc);
    QCOMPARE(int(own.entry[TmsService].payloadType), 96 + TmsService);
    QCOMPARE(c.svc[TmsService].remotePt, quint8(FarPt0 + TmsService));
    QCOMPARE(c.svc[TmsService].remoteSsrc, FarSsrc0 + TmsService);
    // Services the controller left at zero must come back as empty entries.
    for (int s : {1, 3, 4})
        QCOMPARE(own.entry[s], TNetRtpEntry());
    // 46 bytes of broadcast (kind 0, flag 1) and 5 of status request, so the wait is for 51 bytes.
    const QByteArray answer = prefixed(veltWire(0, 1, own)) + hex("0003000e07");
    QTRY_COMPARE_WITH_TIMEOUT(ctrl->received().size(), answer.size(), NetWaitMs);
    QCOMPARE(ctrl->received().toHex(), answer.toHex());

    // The controller reads the terminal's TMS entry from the broadcast.
    const QByteArray wire = ctrl->received();
    // Skips the length prefix (2), then type, kind and flag (4), then two entries of 8, which is
    // offset 22. Within an entry the port is at 0, the payload type at 3 and the SSRC at 4.
    const auto *w = reinterpret_cast<const quint8 *>(wire.constData()) + 2 + 4 + 8 * TmsService;
    const quint16 tmsPort = getBe16(w);
    const quint8 tmsPt = w[3];
    const quint32 tmsSsrc = getBe32(w + 4);

    QVERIFY(ctrl->send(prefixed(hex("800e0007") + "M25RHF9AN5AE")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->model.count(), 1, NetWaitMs);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(panel->xcmp.model())), QByteArray("M25RHF9AN5AE"));

    // A text from a radio, acknowledgement asked; the acknowledgement goes
    // back on the TMS service with the controller's payload type and SSRC.
    const QByteArray in = frameOf(Sender, pduOf(0xC0, hex("03") + utf16(QStringLiteral("..Hi"))));
    QVERIFY(ports->send(tmsSock, tmsPort, rtp(tmsPt, 1, 0, tmsSsrc, in)));
    QTRY_COMPARE_WITH_TIMEOUT(panel->txt.count(), 1, NetWaitMs);
    QCOMPARE(drained(panel->tms), QStringList{QStringLiteral("txt 3 c0000207 'Hi'")});
    QCOMPARE(TNetTestSetup::drain(bank->fifo(9 + channel)).size(), 0); // not taken as audio
    QTRY_COMPARE_WITH_TIMEOUT(ports->received.size(), 1, NetWaitMs);
    QCOMPARE(ports->received.at(0).socket, tmsSock);
    // The acknowledgement goes to the address the text came from and repeats its sequence number:
    // L is 3, for 9f, 00 and 03. It is the first packet on this service, hence RTP sequence number
    // 1.
    QCOMPARE(ports->received.at(0).data.toHex(),
             rtp(FarPt0 + TmsService, 1, TThreadNet::rtpNow(), FarSsrc0 + TmsService,
                 frameOf(Sender, hex("00039f0003"))).toHex());
}

void TestTermClients::textsOut_data()
{
    QTest::addColumn<int>("seq"); // -1: the fixed PDU
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");

    // L is 8: e0, 00, two sequence bytes and 4 bytes of text. With 2 bytes for L and 8 around the
    // PDU that makes 18.
    QTest::newRow("seq 5 'Hi' to 192.0.2.1: 18 bytes")
        << 5 << "Hi" << frameOf(Radio, hex("0008e00085044800 6900"));
    // The low five bits go into the first sequence byte with 0x80 set, the higher ones into the
    // second with 04: 37 is 32 + 5, which gives 85 and 24. Sequence 5 gives 85 and 04.
    QTest::newRow("seq 37") << 37 << "Hi" << frameOf(Radio, hex("0008e00085244800 6900"));
    QTest::newRow("empty text: 14 bytes") << 5 << "" << frameOf(Radio, hex("0004e0008504"));
    // 261 characters are 522 bytes, plus the 4 in front gives an L of 526. Longer texts are cut to
    // this length and not refused, so the next row expects the same frame.
    QTest::newRow("261 characters whole: 536 bytes")
        << 9 << text(261) << frameOf(Radio, be16(526) + hex("e0008904") + utf16(text(261)));
    QTest::newRow("300 characters cut to 261")
        << 9 << text(300) << frameOf(Radio, be16(526) + hex("e0008904") + utf16(text(261)));
    // The address comes from the settings entry written in initTestCase(), not from an argument.
    QTest::newRow("fixed PDU to the set peer")
        << -1 << "" << frameOf(QHostAddress(QString::fromLatin1(FixedPeer)).toIPv4Address(), hex("0003d00003"));
}

void TestTermClients::textsOut()
{
    QFETCH(int, seq);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    QVERIFY(connectServices(Ch).entry[TmsService].port != 0);
    panel->tms.run(true);
    if (seq < 0)
        panel->tms.sendFixed();
    else
        panel->tms.sendTxt({quint8(seq), Radio, text});
    QCOMPARE(net->channel(Ch).svc[TmsService].txPackets, 1u); // sent within the call
    QTRY_COMPARE_WITH_TIMEOUT(ports->receivedOn(TmsSock).size(), 1, NetWaitMs);
    const QByteArray got = ports->receivedOn(TmsSock).at(0);
    // The 12 are the RTP header. Checking the size by itself first gives a clear message when a
    // text is cut at the wrong place.
    QCOMPARE(got.size(), 12 + frame.size());
    QCOMPARE(got.toHex(), rtp(FarPt0 + TmsService, 1, TThreadNet::rtpNow(), FarSsrc0 + TmsService, frame).toHex());
    QVERIFY(ports->receivedOn(AudioSock).isEmpty());
}

void TestTermClients::textsIn_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("pt"); // -1: the terminal's own TMS payload type
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QByteArray>("ackPdu"); // empty: none sent back

    const QByteArray hi = utf16(QStringLiteral("..Hi"));
    const QByteArray text3 = frameOf(Sender, pduOf(0xC0, hex("03") + hi));
    // Byte 14 is the high byte of the first text character (8 bytes up to the PDU, then L, h0, h1,
    // the sequence byte and the low byte). The CRC stays that of the unchanged frame, so it no
    // longer fits and the text must be dropped.
    QByteArray changed = text3;
    changed[14] = char(changed[14] ^ 0x01);
    // 590 bytes of text make a frame of 603 bytes. Its L and CRC are correct, so only the length
    // can be the reason for dropping it.
    QByteArray tooLong = frameOf(Sender, pduOf(0x80, hex("05") + utf16(text(295))));

    QTest::newRow("text seq 3, ack asked") << text3 << -1 << QStringList{"txt 3 c0000207 'Hi'"}
                                           << hex("00039f0003");
    // In the two-byte form 0x80 marks that a second byte follows: 85 20 is 5 + 32. The
    // acknowledgement repeats the sequence in the form it came in, one byte for 3 and two for 37.
    QTest::newRow("text seq 37, ack asked")
        << frameOf(Sender, pduOf(0xC0, hex("8520") + hi)) << -1 << QStringList{"txt 37 c0000207 'Hi'"}
        << hex("00049f008520");
    // 0x80 in place of 0xC0: without the 0x40 bit the text is held, but nothing is sent back.
    QTest::newRow("text, no ack asked") << frameOf(Sender, pduOf(0x80, hex("05") + hi)) << -1
                                        << QStringList{"txt 5 c0000207 'Hi'"} << QByteArray();
    QTest::newRow("ack seq 37") << frameOf(Sender, pduOf(0x9F, hex("8520"))) << -1
                                << QStringList{"ack 37 c0000207 1"} << QByteArray();
    QTest::newRow("negative ack seq 3") << frameOf(Sender, pduOf(0xDF, hex("03"))) << -1
                                        << QStringList{"ack 3 c0000207 0"} << QByteArray();
    QTest::newRow("one byte changed") << changed << -1 << QStringList{} << QByteArray();
    QTest::newRow("body too short for its sequence")
        << frameOf(Sender, pduOf(0xC0, QByteArray())) << -1 << QStringList{} << QByteArray();
    QTest::newRow("longer than the reader's buffer") << tooLong << -1 << QStringList{} << QByteArray();
    // The frame is valid, but the terminal's TMS payload type is 96 + 2 = 98. The packet is still
    // counted as received, which is what the test waits for.
    QTest::newRow("another payload type") << text3 << 97 << QStringList{} << QByteArray();
}

void TestTermClients::textsIn()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, pt);
    QFETCH(QStringList, held);
    QFETCH(QByteArray, ackPdu);
    const TNetRtpTarget own = connectServices(Ch);
    QVERIFY(own.entry[TmsService].port != 0);
    panel->tms.run(true);
    const TNetRtpEntry &e = own.entry[TmsService];
    const quint8 type = pt < 0 ? e.payloadType : quint8(pt);
    // Sent to the port and with the SSRC that the engine reported, so only the payload or its type
    // can make a row fail to decode.
    QVERIFY(ports->send(TmsSock, e.port, rtp(type, 1, 0, e.ssrc, payload)));
    const TNetService &v = net->channel(Ch).svc[TmsService];
    // Discarded packets are counted too, so the rows that expect nothing are checked after the
    // packet was handled and not just before it came.
    QTRY_COMPARE_WITH_TIMEOUT(v.rxPackets, 1u, NetWaitMs);
    // Decoded, and any acknowledgement written, inside the engine's read.
    QCOMPARE(drained(panel->tms), held);
    // Each row yields at most one record, and each record has one signal, so the two counts must
    // agree.
    QCOMPARE(panel->txt.count() + panel->ack.count(), held.size());
    QCOMPARE(v.txPackets, ackPdu.isEmpty() ? 0u : 1u);
    if (ackPdu.isEmpty())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(ports->receivedOn(TmsSock).size(), 1, NetWaitMs);
    QCOMPARE(ports->receivedOn(TmsSock).at(0).toHex(),
             rtp(FarPt0 + TmsService, 1, TThreadNet::rtpNow(), FarSsrc0 + TmsService,
                 frameOf(Sender, ackPdu)).toHex());
}

QTEST_MAIN(TestTermClients)
#include "tst_termclients.moc"
