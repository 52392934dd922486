/*
 * Tests the RTP and RTCP side of the network engine over real UDP sockets on the loopback address,
 * with a peer object playing the far controller. init() builds a fresh engine, FIFO bank, fixed
 * clock and peer for each test; connectChannel() then opens a channel's services and hands back
 * the ports and SSRCs the engine chose. Payloads go in through the bank's FIFOs and are compared
 * byte by byte at the peer, or go in at the peer and are read from the FIFOs and counters. Time
 * moves only when a test moves the clock, so stamps, jitter and reports have exact expected
 * values.
 */
#include <QtTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <cstring>
#include <poll.h>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TThreadNet.h"

namespace {
// An upper bound for a wait on the sockets; the waits end as soon as their condition holds, so a
// large value costs time only on failure.
const int NetWaitMs = 10000;
// Service s of the far side gets this value plus s, so a sent packet shows which service's SSRC it
// carries.
const quint32 RemoteSsrc0 = 0x11110000;
const quint8 RemotePt0 = 110; // the far side's payload types: 110 + service
const quint32 ForeignSsrc = 0x5A5A5A5A; // no service's own SSRC (checked)
// Negative, so that they cannot be mistaken for the service indexes 0 to 4, which the same column
// may also hold.
enum : int { Own = -2, Foreign = -1 };  // receiveChecks "ssrcOf"

QByteArray rtp(quint8 pt, quint16 seq, quint32 ts, quint32 ssrc, const QByteArray &payload,
               quint8 first = 0x80)
{
    // The fixed 12-byte RTP header, big-endian. The default first byte 0x80 means version 2 with
    // no padding, extension or CSRC entries; tests pass another one to break that. The payload
    // type is written as given, so 0x88 is type 8 with the marker bit set.
    QByteArray p(12, '\0');
    auto *d = reinterpret_cast<quint8 *>(p.data());
    d[0] = first;
    d[1] = pt;
    putBe16(d + 2, seq);
    putBe32(d + 4, ts);
    putBe32(d + 8, ssrc);
    return p + payload;
}

QByteArray words(std::initializer_list<quint32> list)
{
    QByteArray out;
    for (quint32 w : list) {
        quint8 b[4];
        putBe32(b, w);
        out.append(reinterpret_cast<const char *>(b), 4);
    }
    return out;
}

// An RTCP packet: first byte 0x80 | rc, type, the length field, then words.
QByteArray rtcp(int rc, quint8 type, const QByteArray &body, int lengthField = -1)
{
    QByteArray p(4, '\0');
    p[0] = char(0x80 | rc);
    p[1] = char(type);
    // RTCP gives its length in 32-bit words less one: a body of 24 bytes makes 28 / 4 - 1 = 6. A
    // caller may pass a length that disagrees with the body, to check how the engine treats it.
    const int len = lengthField >= 0 ? lengthField : (body.size() + 4) / 4 - 1;
    p[2] = char(len >> 8);
    p[3] = char(len);
    return p + body;
}


QDateTime at(int h, int m, int s, int ms, const QDate &d = QDate(2024, 5, 6))
{
    return QDateTime(d, QTime(h, m, s, ms));
}
} // namespace

class TestNetRtp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rtpNowVectors_data();
    void rtpNowVectors();
    void ntpNowVector();
    void ownSsrcsUniqueAcrossAllServices();
    void sharedRemotePorts();
    void audioRecordHead_data();
    void audioRecordHead();
    void receiveChecks_data();
    void receiveChecks();
    void sequenceLossAndDuplicates_data();
    void sequenceLossAndDuplicates();
    void jitterEstimate();
    void senderReportBytesAndPeriod();
    void reportsReceived_data();
    void reportsReceived();
    void audioFanOut();
    void servicePayloadsBothWays();
    void newTargetClosesAndReconnects();
    void closedPortThenOpened();
    void refusalReportedAsError();
    void droppedDatagramIsStillTraced();
    void decodesAsRtpAndRtcp();

private:
    // Connects channel ch: services on peer socket sock[s] (-1: port 0).
    TNetRtpTarget connectChannel(int ch, const QList<int> &sock);
    TNetRtpTarget target(const QList<int> &sock) const;
    int tick(int ch, int s);

    QStringList log;
    TNetTestSetup *setup = nullptr;
    TFixedNetClock *clock = nullptr;
    TTermFifoBank *bank = nullptr;
    TThreadNet *net = nullptr;
    TLoopbackRtpPeer *peer = nullptr;
};

void TestNetRtp::init()
{
    setup = new TNetTestSetup;
    // Set up before the engine is created, so the engine has no chance to see the real time.
    clock = new TFixedNetClock(at(12, 0, 0, 0));
    bank = new TTermFifoBank;
    // A FIFO that is not running refuses a Put, and no audio engine is present here to start it.
    bank->fifo(TTermFifoBank::TxAudio)->Run(true); // as the audio engine does
    net = new TThreadNet(nullptr, bank);
    peer = new TLoopbackRtpPeer(3);
    log.clear();
    connect(net, &TThreadNet::mes, this, [this](const QString &s) { log.append(s); });
    for (int n = 0; n < TThreadNet::Channels; ++n) {
        TTermNetCfg c = TNetTestSetup::cfg(1);
        // Audio gets a report period of 2 s while the other services keep 1 s from the base
        // configuration, so a mix-up of services shows in the periods.
        c.rtcpTimer[0] = 2;
        net->setCfg(uchar(n), c);
    }
}

void TestNetRtp::cleanup()
{
    // The engine goes first, since it works on the bank and reads the clock. The peer may already
    // be null after decodesAsRtpAndRtcp, and deleting null does nothing.
    delete net;
    delete peer;
    delete bank;
    delete clock;
    delete setup;
}

TNetRtpTarget TestNetRtp::target(const QList<int> &sock) const
{
    TNetRtpTarget t;
    for (int s = 0; s < 5; ++s) {
        // A skipped entry keeps its default with port 0, which tells the engine that the service
        // is not used.
        if (sock.at(s) < 0)
            continue;
        t.entry[s].payloadType = quint8(RemotePt0 + s);
        t.entry[s].port = peer->port(sock.at(s));
        t.entry[s].ssrc = RemoteSsrc0 + quint32(s);
    }
    return t;
}

TNetRtpTarget TestNetRtp::connectChannel(int ch, const QList<int> &sock)
{
    // The spy has to exist before the call, because the answer may be emitted inside it; waiting
    // is needed only when it was not.
    QSignalSpy src(net, &TThreadNet::rtpSrc);
    net->rtpDst(uchar(ch), target(sock));
    if (src.isEmpty())
        src.wait(NetWaitMs);
    // On a timeout the caller gets an empty target, and its own checks on ports or SSRCs then
    // fail.
    if (src.isEmpty())
        return TNetRtpTarget();
    // The tests tick the report timers themselves.
    for (QTimer *t : net->channel(ch).rtcpTimer)
        t->stop();
    // The last signal is taken because replacing a connected target first announces an empty one
    // for the close, as newTargetClosesAndReconnects checks.
    return src.last().at(1).value<TNetRtpTarget>();
}

// One 1000 ms tick of a service's report timer; datagrams then at the peer.
int TestNetRtp::tick(int ch, int s)
{
    const int before = peer->received.size();
    // The slot takes channel and service in one number, the channel above bit 8: channel 4,
    // service 1 is 0x401. The direct call has finished before this function returns the earlier
    // datagram count.
    QMetaObject::invokeMethod(net, "rtpTmr", Qt::DirectConnection, Q_ARG(int, ch << 8 | s));
    return before;
}

void TestNetRtp::rtpNowVectors_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<quint32>("rtp");
    // RTP time here is the time of day in 1/65536 s: 43200.5 * 65536 = 2831187968.
    QTest::newRow("12:00:00.500") << at(12, 0, 0, 500) << 2831187968u;
    // 86399.999 s is about 5662310334 units, more than 32 bits hold; less 4294967296 that leaves
    // 1367343038. The stamp therefore wraps within a day, a little after 18:12.
    QTest::newRow("23:59:59.999 wraps") << at(23, 59, 59, 999) << 1367343038u;
    QTest::newRow("midnight") << at(0, 0, 0, 0) << 0u;
}

void TestNetRtp::rtpNowVectors()
{
    QFETCH(QDateTime, time);
    QFETCH(quint32, rtp);
    clock->set(time);
    QCOMPARE(TThreadNet::rtpNow(), rtp);
}

void TestNetRtp::ntpNowVector()
{
    clock->set(QDateTime(QDate(2016, 3, 15), QTime(10, 20, 30, 250)));
    const quint64 ntp = TThreadNet::ntpNow();
    // Built from mean years and months rather than the calendar: 116 * 31556926 + 3 * 2629743 + 15
    // * 86400 + 37230 = 3669825875. Month and day enter as written, not counted from 0.
    QCOMPARE(quint32(ntp >> 32), 3669825875u);
    // 250 ms is a quarter of a second, so a quarter of 2^32.
    QCOMPARE(quint32(ntp), 1073741824u);
    // The middle 32 bits are the low half of the seconds and the high half of the fraction: 6483 *
    // 65536 + 16384 = 424886272. Reports carry times in this short form.
    QCOMPARE(TNetClock::ntpMiddle(quint32(ntp >> 32), quint32(ntp)), 424886272u);
}

void TestNetRtp::ownSsrcsUniqueAcrossAllServices()
{
    QSet<quint32> seen;
    // All five services have a port here, so none is left without an SSRC. Services sharing a port
    // need distinct SSRCs as well, because the SSRC is what tells them apart.
    for (int n = 0; n < TThreadNet::Channels; ++n)
        net->rtpDst(uchar(n), target({0, 0, 1, 1, 2}));
    for (int n = 0; n < TThreadNet::Channels; ++n)
        for (const TNetService &v : net->channel(n).svc) {
            QVERIFY(v.ownSsrc != 0);
            seen.insert(v.ownSsrc);
            QCOMPARE(int(v.ownPt), 96 + v.index);
            // The number of the next packet to send; the first one goes out as 1.
            QCOMPARE(v.txSeq, 1u);
        }
    // Eight channels of five services. A repeated SSRC would make the set smaller.
    QCOMPARE(seen.size(), 40);
}

void TestNetRtp::sharedRemotePorts()
{
    // 5000, 5000, 0, 5002, 5000: peer socket 0 stands for 5000, 1 for 5002.
    QSignalSpy src(net, &TThreadNet::rtpSrc);
    const TNetRtpTarget got = connectChannel(1, {0, 0, -1, 1, 0});
    QCOMPARE(src.count(), 1);
    QCOMPARE(src.at(0).at(0).value<uchar>(), uchar(1));
    const TNetChannel &c = net->channel(1);
    const QString p0 = QString::number(peer->port(0));
    const QString p1 = QString::number(peer->port(1));
    // One connection is made for each distinct remote port, not for each service, so four services
    // on two ports give two lines.
    QCOMPARE(log.filter(QStringLiteral("Устанавливается RTP соединение с контроллером 127.0.0.1[")),
             (QStringList{QStringLiteral("Устанавливается RTP соединение с контроллером 127.0.0.1[") + p0 + "]",
                          QStringLiteral("Устанавливается RTP соединение с контроллером 127.0.0.1[") + p1 + "]"}));
    const QString local0 = QString::number(c.svcSocket[0]->localPort());
    QVERIFY(log.contains(QStringLiteral("Открыто соединение c контроллером, служба AUDIO ARS TELEMETRY 127.0.0.1[") +
                         local0 + "] <=> 127.0.0.1[" + p0 + "]"));
    QVERIFY(log.contains(QStringLiteral("Открыто соединение c контроллером, служба LOCATION 127.0.0.1[") +
                         QString::number(c.svcSocket[3]->localPort()) + "] <=> 127.0.0.1[" + p1 + "]"));
    // Services with the same remote port share the socket of the first of them. ARS and TEL use
    // the audio socket here, and service 2 has port 0, so these three sockets stay unconnected.
    for (int s : {1, 2, 4})
        QVERIFY(c.svcSocket[s]->state() != QAbstractSocket::ConnectedState); // not used
    // The far side is told the same local port for all three, with a payload type and an SSRC for
    // each service. That pair is how it addresses one of them.
    for (int s : {0, 1, 4}) {
        QCOMPARE(got.entry[s].port, c.svcSocket[0]->localPort());
        QCOMPARE(int(got.entry[s].payloadType), 96 + s);
        QCOMPARE(got.entry[s].ssrc, c.svc[s].ownSsrc);
        QCOMPARE(c.svc[s].localPort, got.entry[s].port);
    }
    QCOMPARE(got.entry[3].port, c.svcSocket[3]->localPort());
    QCOMPARE(got.entry[2], TNetRtpEntry());
    // A service without a port gets period 0 even though a period is configured.
    QCOMPARE(c.svc[2].rtcpPeriod, quint16(0));
    QCOMPARE(c.svc[0].rtcpPeriod, quint16(2));
    QCOMPARE(c.svc[1].rtcpPeriod, quint16(1));
}

void TestNetRtp::audioRecordHead_data()
{
    QTest::addColumn<int>("pt");
    QTest::addColumn<quint32>("ts");
    QTest::addColumn<QByteArray>("bytes");   // little-endian, high word first
    // The type comes first as 08 00. The stamp 0x1234ABCD is split into 0x1234, stored 34 12, and
    // 0xABCD, stored cd ab, so it is neither plain little-endian nor plain big-endian.
    QTest::newRow("A-law") << 8 << 0x1234ABCDu << QByteArray::fromHex("08003412cdab");
    QTest::newRow("mu-law, zero stamp") << 0 << 0u << QByteArray::fromHex("000000000000");
    QTest::newRow("linear, all ones") << 96 << 0xFFFFFFFFu << QByteArray::fromHex("6000ffffffff");
    // With a single bit in the high word, a reader that swapped the two halves would return 1
    // instead of 65536.
    QTest::newRow("high word only") << 96 << 0x00010000u << QByteArray::fromHex("600001000000");
}

void TestNetRtp::audioRecordHead()
{
    // The one writer and reader both engines use: the network engine's
    // received record and the audio engine's microphone record carry the
    // same bytes.
    QFETCH(int, pt);
    QFETCH(quint32, ts);
    QFETCH(QByteArray, bytes);
    quint8 head[TNetRtpPacket::AudioHeadBytes];
    TNetRtpPacket::putAudioHead(head, quint16(pt), ts);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(head), int(sizeof head)), bytes);

    TNetRtpPacket::Payload p;
    p.pt = quint8(pt);
    p.ts = ts;
    p.data = reinterpret_cast<const quint8 *>("ab");
    p.len = 2;
    quint8 rec[TNetRtpPacket::AudioHeadBytes + TNetRtpPacket::MaxAudioPayload];
    // The six head bytes plus the two payload bytes; the return value is the length to put into
    // the FIFO.
    QCOMPARE(TNetRtpPacket::audioRecord(p, rec), 8);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rec), 8), bytes + "ab");

    quint16 gotPt = 0;
    quint32 gotTs = 0;
    TNetRtpPacket::audioHead(rec, &gotPt, &gotTs);
    QCOMPARE(int(gotPt), pt);
    QCOMPARE(gotTs, ts);
}

void TestNetRtp::receiveChecks_data()
{
    QTest::addColumn<int>("service");   // the service whose FIFO and counters are watched
    QTest::addColumn<QByteArray>("packet"); // SSRC bytes filled in from "ssrcOf"
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QByteArray>("delivered"); // empty: nothing delivered
    QTest::addColumn<int>("ssrcOf");    // whose own SSRC the packet carries; -1 a foreign one
    QTest::addColumn<int>("fromSocket"); // the peer socket it is sent from

    // Channel 0: AUDIO and ARS on peer socket 0, LOCATION on socket 1;
    // socket 2 is no service's port.
    const auto row = [](const char *tag, int service, const QByteArray &packet, bool counted,
                        const QByteArray &delivered, int ssrcOf = Own, int fromSocket = 0) {
        // Own is replaced by the watched service's index, so the test later sees either a service
        // index or Foreign.
        QTest::newRow(tag) << service << packet << counted << delivered
                           << (ssrcOf == Own ? service : ssrcOf) << fromSocket;
    };
    const QByteArray pcm(160, char(0x55));
    const quint32 ts = 0x1234ABCD;
    const QByteArray head8 = QByteArray::fromHex("0800") + QByteArray::fromHex("3412cdab");
    row("A-law 160 bytes: 166-byte record", 0, rtp(8, 1, ts, 0, pcm), true, head8 + pcm);
    row("marker bit ignored", 0, rtp(0x88, 1, ts, 0, pcm), true, head8 + pcm);
    row("mu-law kept as 0", 0, rtp(0, 1, ts, 0, "ab"), true, QByteArray::fromHex("00003412cdab") + "ab");
    row("own type 96 recorded as 96", 0, rtp(96, 1, ts, 0, "ab"), true,
        QByteArray::fromHex("60003412cdab") + "ab");
    // The difference between counted and delivered: a well-formed packet for a known service
    // counts as received even when its type or size keeps it out of the FIFO. A malformed header
    // or a stranger's SSRC is not counted at all.
    row("type 97 dropped", 0, rtp(97, 1, ts, 0, "ab"), true, QByteArray());
    row("512-byte payload kept", 0, rtp(8, 1, ts, 0, QByteArray(512, 'x')), true,
        head8 + QByteArray(512, 'x'));
    // One byte over the limit drops the whole packet; the payload is not cut to 512.
    row("513-byte payload dropped", 0, rtp(8, 1, ts, 0, QByteArray(513, 'x')), true, QByteArray());
    // The version is the top two bits of the first byte, so 0x40 is version 1. In the next rows
    // 0x90 adds the extension bit and 0x81 a CSRC count of 1, either of which would move the
    // payload start.
    row("version 1 ignored", 0, rtp(8, 1, ts, 0, "ab", 0x40), false, QByteArray());
    row("extension ignored", 0, rtp(8, 1, ts, 0, "ab", 0x90), false, QByteArray());
    row("CSRC count ignored", 0, rtp(8, 1, ts, 0, "abcd", 0x81), false, QByteArray());
    row("11 bytes ignored", 0, rtp(8, 1, ts, 0, "").left(11), false, QByteArray());
    row("header only, empty payload", 1, rtp(97, 1, ts, 0, ""), true, QByteArray()); // an empty message
    row("ARS own type 97: payload alone", 1, rtp(97, 1, ts, 0, "ars"), true, QByteArray("ars"));
    row("ARS type 96 dropped", 1, rtp(96, 1, ts, 0, "ars"), true, QByteArray());

    // Admission: the port and the SSRC together pick the service.
    row("foreign SSRC on the audio port", 0, rtp(8, 1, ts, 0, pcm), false, QByteArray(), Foreign);
    // AUDIO and ARS share this port, so the SSRC decides. The packet counts for ARS but has type
    // 8, not 97, and is delivered to neither.
    row("ARS SSRC on the shared audio port: ARS's, wrong type", 1, rtp(8, 1, ts, 0, pcm), true,
        QByteArray(), 1);
    // The SSRC is a real one of this channel but belongs to a service on another socket, so it is
    // not accepted here.
    row("LOCATION SSRC on the audio port", 0, rtp(8, 1, ts, 0, pcm), false, QByteArray(), 3);
    row("RTCP with a foreign sender SSRC", 0, rtcp(0, 200, words({0, 1, 2, 3, 4, 5})), false,
        QByteArray(), Foreign);
    row("from an unknown port", 0, rtp(8, 1, ts, 0, pcm), false, QByteArray(), Own, 2);
}

void TestNetRtp::receiveChecks()
{
    QFETCH(int, service);
    QFETCH(QByteArray, packet);
    QFETCH(bool, counted);
    QFETCH(QByteArray, delivered);
    QFETCH(int, ssrcOf);
    QFETCH(int, fromSocket);
    const TNetRtpTarget own = connectChannel(0, {0, 0, -1, 1, -1});
    for (const TNetRtpEntry &e : own.entry)
        QVERIFY(e.ssrc != ForeignSsrc);
    const quint32 ssrc = ssrcOf == Foreign ? ForeignSsrc : own.entry[ssrcOf].ssrc;
    // The second byte separates the two kinds: 200 and 201 are RTCP reports, and anything else is
    // taken as RTP. An A-law packet with the marker has 0x88, which is 136, and stays RTP.
    const bool isRtcp = packet.size() >= 2 && (quint8(packet.at(1)) == 200 || quint8(packet.at(1)) == 201);
    // The SSRC is at byte 4 in RTCP and at byte 8 in RTP. A packet too short to hold its header,
    // like the 11-byte row, is sent as it is.
    if (packet.size() >= (isRtcp ? 8 : 12))
        putBe32(reinterpret_cast<quint8 *>(packet.data()) + (isRtcp ? 4 : 8), ssrc);
    net->runTrcNet(0, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    QVERIFY(peer->send(fromSocket, own.entry[0].port, packet));
    // A datagram the engine drops unseen leaves no trace of its own: the
    // marker after it (not version 2) shows that everything before it was read.
    const QByteArray marker = QByteArray::fromHex("40") + "marker";
    QVERIFY(peer->send(0, own.entry[0].port, marker));
    // Both datagrams go to the same local socket, so once the marker is traced the packet before
    // it has been handled, and the checks below can expect that nothing happened.
    QTRY_VERIFY_WITH_TIMEOUT(!trc.isEmpty() && trc.last().at(1).toByteArray().endsWith(marker), NetWaitMs);
    const TNetChannel &c = net->channel(0);
    // The other services are checked for zeros, so a packet credited to the wrong one fails too.
    // The byte count covers the whole datagram with its header.
    for (const TNetService &v : c.svc) {
        const bool counts = counted && v.index == service;
        QCOMPARE(v.rxPackets, counts ? 1u : 0u);
        QCOMPARE(v.rxBytes, counts ? quint32(packet.size()) : 0u);
        QCOMPARE(v.srArrival, 0u); // no report taken
    }
    // An empty expected value normally means that nothing arrives. In this one row it means a
    // record of length 0, which is a delivery and has to be told apart.
    const bool emptyMessage = QByteArray(QTest::currentDataTag()).startsWith("header only");
    for (int s = 0; s < 5; ++s) {
        TFifo *rx = bank->fifo(s == 0 ? TTermFifoBank::rxAudio(0) : TTermFifoBank::rx(0, s));
        const QList<QByteArray> got = TNetTestSetup::drain(rx);
        if (s != service || (delivered.isEmpty() && !emptyMessage))
            QVERIFY2(got.isEmpty(), qPrintable(QStringLiteral("service %1").arg(s)));
        else
            QCOMPARE(got, QList<QByteArray>{delivered});
    }
}

void TestNetRtp::sequenceLossAndDuplicates_data()
{
    QTest::addColumn<QList<int>>("seqs");
    QTest::addColumn<int>("delivered");
    QTest::addColumn<quint32>("highest");
    QTest::addColumn<quint32>("lost");
    QTest::newRow("from 1, in order") << QList<int>{1, 2, 3} << 3 << 3u << 0u;
    // The highest number starts at 0, so a first packet 10 already counts 1 to 9 as lost; 13 then
    // adds 11 and 12.
    QTest::newRow("10 to 13 loses 2") << QList<int>{10, 13} << 2 << 13u << (9u + 2u);
    QTest::newRow("repeat counted, not delivered") << QList<int>{1, 2, 2} << 2 << 2u << 0u;
    // With the starting value 0 the first packet numbered 0 looks like one already received:
    // counted, but not delivered.
    QTest::newRow("sequence 0 first is a repeat") << QList<int>{0} << 0 << 0u << 0u;
    // Packet 2 after 3 is read as going forward through the 16-bit wrap. The extended number
    // becomes 65538, and 65538 - 3 - 1 = 65534 packets are added to the one lost before.
    QTest::newRow("older taken as a jump") << QList<int>{1, 3, 2} << 3 << (65536u + 2u) << (1u + 65534u);
    // The first packet loses 1 to 65534. Going from 65535 to 0 is then a step of one, which raises
    // the upper half of the extended number and loses nothing.
    QTest::newRow("wrap extends") << QList<int>{65535, 0, 1} << 3 << (65536u + 1u) << 65534u;
}

void TestNetRtp::sequenceLossAndDuplicates()
{
    QFETCH(QList<int>, seqs);
    QFETCH(int, delivered);
    QFETCH(quint32, highest);
    QFETCH(quint32, lost);
    const TNetRtpTarget own = connectChannel(0, {0, -1, -1, -1, -1});
    net->runTrcNet(0, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    for (int q : seqs) {
        QVERIFY(peer->send(0, own.entry[0].port, rtp(8, quint16(q), 0, own.entry[0].ssrc, "x")));
        // Taken after the send but before events are processed, so the trace count cannot have
        // moved yet.
        const int want = trc.count() + 1;
        QTRY_COMPARE_WITH_TIMEOUT(trc.count(), want, NetWaitMs); // one at a time, in order
    }
    const TNetService &v = net->channel(0).svc[0];
    QCOMPARE(v.rxPackets, quint32(seqs.size()));
    QCOMPARE(v.rxHighest, highest);
    QCOMPARE(v.rxLost, lost);
    QCOMPARE(TNetTestSetup::drain(bank->fifo(TTermFifoBank::rxAudio(0))).size(), delivered);
}

void TestNetRtp::jitterEstimate()
{
    const TNetRtpTarget own = connectChannel(0, {0, -1, -1, -1, -1});
    const quint32 ssrc = own.entry[0].ssrc;
    net->runTrcNet(0, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    // Arrival minus time stamp: 0, then 2000, then 2000 again (1/65536 s);
    // the clock stands still between sends unless the test moves it.
    const quint32 t0 = TThreadNet::rtpNow();
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 1, t0, ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 1, NetWaitMs);
    QCOMPARE(net->channel(0).svc[0].jitter16, 0u);
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 2, t0 - 2000, ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 2, NetWaitMs);
    // The estimate is kept times 16: a change of d adds its size and takes off (j + 8) >> 4.
    // Starting from 0 that is 0 + 2000 - 0.
    QCOMPARE(net->channel(0).svc[0].jitter16, 2000u);
    QCOMPARE(net->channel(0).svc[0].prevTransit, 2000u);
    // 1 s later with a time stamp 1 s later: the same transit, the estimate decays.
    clock->advanceMs(1000);
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 3, t0 - 2000 + 65536, ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 3, NetWaitMs);
    // With no change in transit only the decay remains: 2008 >> 4 = 125, which leaves 1875.
    QCOMPARE(net->channel(0).svc[0].jitter16, 2000u - (2008u >> 4));
    // A transit below the previous one counts by its size.
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 4, t0 + 65536, ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 4, NetWaitMs);
    const quint32 j = 1875u;
    // The transit falls from 2000 back to 0, and the size of the change counts, not its sign: 1875
    // + 2000 - (1883 >> 4) = 3758.
    QCOMPARE(net->channel(0).svc[0].jitter16, j + 2000u - ((j + 8) >> 4));
}

void TestNetRtp::senderReportBytesAndPeriod()
{
    clock->set(QDateTime(QDate(2016, 3, 15), QTime(10, 20, 30, 250)));
    const TNetRtpTarget own = connectChannel(0, {0, -1, -1, -1, -1});
    QVERIFY(net->channel(0).svc[0].rtcpCountdown == 2);
    // Two packets received (1 and 3: one lost), one sent.
    net->runTrcNet(0, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 1, 0, own.entry[0].ssrc, "x")));
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 3, 0, own.entry[0].ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 2, NetWaitMs);
    net->audRun(0, true);
    const quint8 rec[6 + 4] = {8, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    QVERIFY(bank->fifo(TTermFifoBank::TxAudio)->Put(rec, sizeof rec));
    QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 1, NetWaitMs);
    // A copy, not a reference, so the expected report is built from the state before the report
    // was made.
    const TNetService v = net->channel(0).svc[0];

    // Period 2 s: the first tick sends nothing, the second the report.
    tick(0, 0);
    // Gives a report sent too early the chance to reach the peer before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(peer->received.size(), 1);
    tick(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 2, NetWaitMs);
    const QByteArray sr = peer->received.at(1).data;
    const quint32 now = TThreadNet::rtpNow();
    // 0x81 is version 2 with one report block, 0xc8 is type 200, and length 12 means 13 words, 52
    // bytes. The 16 octets sent are the header and 4 bytes of payload. Packets 1 and 3 make 3
    // expected and 1 lost, so the fraction is 256 / 3 = 85. No report has been received yet, hence
    // the two zeros at the end.
    const QByteArray want = QByteArray::fromHex("81c8000c") +
                            words({RemoteSsrc0, 3669825875u, 1073741824u, now, 1u, 16u, v.ownSsrc,
                                   (quint32(85) << 24) | 1u, 3u, v.jitter16 >> 4, 0u, 0u});
    QCOMPARE(sr.toHex(), want.toHex());
    QCOMPARE(net->channel(0).svc[0].txPackets, 1u); // a report is not counted as sent
    QCOMPARE(net->channel(0).svc[0].rtcpCountdown, quint16(2));
    // The trace puts seven bytes of its own before the datagram.
    QCOMPARE(trc.last().at(1).toByteArray().mid(7), sr);

    // A sender report received: the next one carries LSR and DLSR.
    QVERIFY(peer->send(0, own.entry[0].port,
                       rtcp(0, 200, words({own.entry[0].ssrc, 0xDABCDEF0u, 0x12345678u, 7, 8, 9}))));
    // The five words after the SSRC are seconds, fraction, RTP time, packets and octets, so 8 in
    // the packet field shows that this report was taken in.
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(0).svc[0].srPackets, 8u, NetWaitMs);
    clock->advanceMs(1500);
    tick(0, 0);
    tick(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 3, NetWaitMs);
    const QByteArray next = peer->received.at(2).data;
    // The fraction covers the time since the last report and returns to 0, while the cumulative
    // loss of 1 stays in the low 24 bits.
    QCOMPARE(next.mid(32, 4).toHex(), QByteArray("00000001")); // nothing new received: fraction 0
    // The low half of 0xDABCDEF0 joined to the high half of 0x12345678: the middle of the time
    // stamp received.
    QCOMPARE(getBe32(reinterpret_cast<const quint8 *>(next.constData()) + 44), 0xDEF01234u);
    // The 1.5 s between the report's arrival and this answer, in 1/65536 s: 98304.
    QCOMPARE(getBe32(reinterpret_cast<const quint8 *>(next.constData()) + 48), 1500u * 65536u / 1000u);
}

void TestNetRtp::reportsReceived_data()
{
    QTest::addColumn<QByteArray>("packet"); // "SSRC" words 0 are replaced by the own SSRC
    QTest::addColumn<bool>("senderInfo");
    QTest::addColumn<quint32>("blockHighest"); // 0: no block stored

    // The words are source, loss, highest number, jitter, last report and delay. Highest and delay
    // are 70 apart in both blocks (101 and 31, 102 and 32), which the test uses to check the
    // delay.
    const QByteArray block1 = words({0xAAAA, 0x05000007, 101, 11, 21, 31});
    const QByteArray block2 = words({0xBBBB, 0x06000008, 102, 12, 22, 32});
    const QByteArray info = words({1, 2, 3, 4, 5});
    // There is room for one block, so each replaces the one before it.
    QTest::newRow("RR with RC 2 keeps the second") << rtcp(2, 201, words({0}) + block1 + block2) << false << 102u;
    QTest::newRow("RR with RC 0 stores nothing") << rtcp(0, 201, words({0}) + block1) << false << 0u;
    // The count promises two blocks but the packet ends after one; the block that is there is
    // still used.
    QTest::newRow("RR with RC 2, one block present") << rtcp(2, 201, words({0}) + block1) << false << 101u;
    QTest::newRow("SR without blocks") << rtcp(0, 200, words({0}) + info) << true << 0u;
    QTest::newRow("SR with one block") << rtcp(1, 200, words({0}) + info + block1) << true << 101u;
    // The header, the SSRC and four words make 24 bytes, one word short of a complete sender
    // report, so nothing of it is stored.
    QTest::newRow("SR too short") << rtcp(0, 200, words({0, 1, 2, 3, 4})) << false << 0u;
    // Length 20 claims 84 bytes where 52 were sent, and the whole packet is refused.
    QTest::newRow("length beyond datagram") << rtcp(1, 200, words({0}) + info + block1, 20) << false << 0u;
    // Length 6 means 28 bytes, just the sender part. The block behind it lies outside the packet
    // and is not read.
    QTest::newRow("length field below datagram")
        << rtcp(1, 200, words({0}) + info + block1, 6) << true << 0u; // blocks cut off by the length
}

void TestNetRtp::reportsReceived()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, senderInfo);
    QFETCH(quint32, blockHighest);
    clock->set(at(8, 0, 0, 0));
    const TNetRtpTarget own = connectChannel(0, {0, -1, -1, -1, -1});
    // A report with a sender SSRC the service does not know is dropped before it is parsed, so the
    // word has to be filled in once the engine has chosen its SSRC.
    putBe32(reinterpret_cast<quint8 *>(packet.data()) + 4, own.entry[0].ssrc);
    net->runTrcNet(0, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    QVERIFY(peer->send(0, own.entry[0].port, packet));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 1, NetWaitMs);
    const TNetService &v = net->channel(0).svc[0];
    QCOMPARE(v.srArrival, senderInfo ? TThreadNet::rtpNow() : 0u);
    QCOMPARE(v.srNtpSec, senderInfo ? 1u : 0u);
    QCOMPARE(v.srOctets, senderInfo ? 5u : 0u);
    QCOMPARE(v.rbHighest, blockHighest);
    if (blockHighest) {
        QCOMPARE(v.rbLost, blockHighest == 102u ? 0x06000008u : 0x05000007u);
        QCOMPARE(v.rbDlsr, blockHighest - 70);
    }
    QCOMPARE(v.rxPackets, 0u); // RTCP is not counted as RTP
}

void TestNetRtp::audioFanOut()
{
    connectChannel(0, {0, -1, -1, -1, -1});
    connectChannel(2, {1, -1, -1, -1, -1});
    connectChannel(1, {2, -1, -1, -1, -1});
    net->audRun(0, true);
    net->audRun(2, true);
    TFifo *tx = bank->fifo(TTermFifoBank::TxAudio);
    // Payload type 96 (sent as the far side's type), then 8, then 5 (not sent).
    const quint8 linear[6 + 3] = {96, 0, 0x34, 0x12, 0xCD, 0xAB, 7, 8, 9};
    const quint8 alaw[6 + 2] = {8, 0, 0, 0, 1, 0, 5, 6};
    const quint8 other[6 + 1] = {5, 0, 0, 0, 0, 0, 1};
    QVERIFY(tx->Put(linear, sizeof linear));
    QVERIFY(tx->Put(alaw, sizeof alaw));
    QVERIFY(tx->Put(other, sizeof other));
    QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 4, NetWaitMs);
    const QList<QByteArray> on0 = peer->receivedOn(0);
    const QList<QByteArray> on1 = peer->receivedOn(1);
    QCOMPARE(on0.size(), 2);
    QCOMPARE(on1.size(), 2);
    // Being connected is not enough: channel 1 was not switched on with audRun.
    QCOMPARE(peer->receivedOn(2).size(), 0); // channel 1 does not send audio
    QCOMPARE(on0.at(0).toHex(), rtp(RemotePt0, 1, 0x1234ABCD, RemoteSsrc0, "\x07\x08\x09").toHex());
    QCOMPARE(on1.at(0).toHex(), rtp(RemotePt0, 1, 0x1234ABCD, RemoteSsrc0, "\x07\x08\x09").toHex());
    // The sequence goes on at 2 in each channel, and the stamp 1 comes from the record's head.
    // Packets carry the SSRC the far side gave, not one of this side's.
    QCOMPARE(on0.at(1).toHex(), rtp(8, 2, 1, RemoteSsrc0, "\x05\x06").toHex());
    // The record of type 5 used up no number, so the far side sees no gap.
    QCOMPARE(net->channel(0).svc[0].txSeq, 3u);
    QCOMPARE(net->channel(2).svc[0].txBytes, quint32(15 + 14));
    net->audRun(2, false);
    // One bit per channel: with channel 2 off, bit 0 for channel 0 remains.
    QCOMPARE(net->audioRunMask(), quint16(1));
}

void TestNetRtp::servicePayloadsBothWays()
{
    const TNetRtpTarget own = connectChannel(3, {0, 0, 1, -1, -1});
    clock->set(at(12, 0, 0, 500));
    // A text-message frame longer than 510 bytes goes out whole.
    const QByteArray frame(536, 'T');
    QVERIFY(bank->fifo(TTermFifoBank::tx(3, 2))->Put(frame.constData(), quint16(frame.size())));
    QTRY_COMPARE_WITH_TIMEOUT(peer->receivedOn(1).size(), 1, NetWaitMs);
    // Service messages have no stamp of their own, so they get the clock's time of day:
    // 12:00:00.500 is 2831187968. Type and SSRC are the far side's for service 2.
    QCOMPARE(peer->receivedOn(1).at(0).toHex(), rtp(RemotePt0 + 2, 1, 2831187968u, RemoteSsrc0 + 2, frame).toHex());
    // ARS from the far side reaches its receive FIFO.
    QVERIFY(peer->send(0, own.entry[1].port, rtp(97, 1, 0, own.entry[1].ssrc, "pos")));
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(3).svc[1].rxPackets, 1u, NetWaitMs);
    QCOMPARE(TNetTestSetup::drain(bank->fifo(TTermFifoBank::rx(3, 1))), QList<QByteArray>{"pos"});
    // A message too long for one datagram is dropped, not cut.
    const QByteArray huge(2000, 'H');
    QVERIFY(bank->fifo(TTermFifoBank::tx(3, 2))->Put(huge.constData(), quint16(huge.size())));
    // The count stays at the one frame sent before, so the long message did not go out in part.
    QCOMPARE(net->channel(3).svc[2].txPackets, 1u);
}

void TestNetRtp::newTargetClosesAndReconnects()
{
    const TNetRtpTarget first = connectChannel(0, {0, 0, -1, 1, -1});
    QSignalSpy src(net, &TThreadNet::rtpSrc);
    log.clear();
    const TNetRtpTarget second = connectChannel(0, {2, -1, -1, -1, -1});
    // One signal for the old connection closing and one for the new being open. The sockets close
    // separately, but the far side is told once.
    QCOMPARE(src.count(), 2);
    QCOMPARE(src.at(0).at(1).value<TNetRtpTarget>(), TNetRtpTarget()); // the last close
    QVERIFY(second.entry[0].ssrc != first.entry[0].ssrc);
    // AUDIO and ARS shared a socket, so their closing is a single line.
    QCOMPARE(log.filter(QStringLiteral("Закрыто соединение службы AUDIO ARS 127.0.0.1[")).size(), 1);
    QCOMPARE(log.filter(QStringLiteral("Закрыто соединение службы LOCATION 127.0.0.1[")).size(), 1);
    QCOMPARE(net->channel(0).svc[3].remotePort, quint16(0));
    // The audio service goes on with its own socket, now connected to the new port.
    QCOMPARE(net->channel(0).svcSocket[0]->peerPort(), peer->port(2));
    // The XCMP connection closing takes the services down too.
    net->setRun(0, true);
    net->setRun(0, false);
    QTRY_COMPARE_WITH_TIMEOUT(src.count(), 3, NetWaitMs);
    QCOMPARE(src.at(2).at(1).value<TNetRtpTarget>(), TNetRtpTarget());
    QCOMPARE(net->channel(0).svc[0].remotePort, quint16(0));
}

void TestNetRtp::closedPortThenOpened()
{
    const TNetRtpTarget own = connectChannel(0, {0, -1, -1, -1, -1});
    net->audRun(0, true);
    const TNetChannel &c = net->channel(0);
    TFifo *tx = bank->fifo(TTermFifoBank::TxAudio);
    const quint8 rec[6 + 2] = {8, 0, 0, 0, 0, 0, 5, 6};
    QVERIFY(tx->Put(rec, sizeof rec));
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 1, 0, own.entry[0].ssrc, "a")));
    QTRY_COMPARE_WITH_TIMEOUT(peer->receivedOn(0).size(), 1, NetWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(c.svc[0].rxPackets, 1u, NetWaitMs);

    // The far side's port closes: every datagram to it is refused, and the
    // refusals are said at most once a second, whichever path takes them.
    QVERIFY(peer->setRefusing(0, true));
    const QString refused = QStringLiteral("Ошибка службы AUDIO : ");
    auto sendRefused = [&](int n) {
        for (int k = 0; k < n; ++k) {
            QVERIFY(tx->Put(rec, sizeof rec));
            QCoreApplication::processEvents(); // the refusals reach the engine
        }
    };
    sendRefused(6);
    QTRY_COMPARE_WITH_TIMEOUT(log.filter(refused).size(), 1, NetWaitMs);
    // The clock has not moved since the first line, so these six refusals fall within the same
    // second and add nothing to the log.
    sendRefused(6);
    QCOMPARE(log.filter(refused).size(), 1);
    clock->advanceMs(TNetRtpServices::RefusedLogMs);
    // A refusal comes back some time after its send, so datagrams go out one at a time until the
    // second line appears. The bound of 50 keeps a failure from looping forever.
    for (int k = 0; k < 50 && log.filter(refused).size() < 2; ++k)
        sendRefused(1);
    QCOMPARE(log.filter(refused).size(), 2);
    QCOMPARE(peer->receivedOn(0).size(), 1);
    // On a connected UDP socket a refusal is an error report, not the end of the connection, so
    // the service keeps its socket and its port.
    QCOMPARE(c.svcSocket[0]->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(c.svc[0].remotePort, peer->port(0));
    const quint32 sentBefore = c.svc[0].txPackets;
    // The refused datagrams count as sent too; the counter tells what left, not what arrived.
    QVERIFY(sentBefore >= 2);

    // It opens again: the same service delivers both ways, its counters go on.
    QVERIFY(peer->setRefusing(0, false, c.svcSocket[0]->localPort()));
    QVERIFY(tx->Put(rec, sizeof rec));
    QTRY_COMPARE_WITH_TIMEOUT(peer->receivedOn(0).size(), 2, NetWaitMs);
    QCOMPARE(c.svc[0].txPackets, sentBefore + 1);
    const QByteArray last = peer->receivedOn(0).last();
    QVERIFY(last.size() >= 12);
    // The last packet carries the number just before the next one to send, so the numbering ran on
    // through the refusals instead of starting over.
    QCOMPARE(int(getBe16(reinterpret_cast<const quint8 *>(last.constData()) + 2)), int(c.svc[0].txSeq - 1));
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 2, 0, own.entry[0].ssrc, "b")));
    QTRY_COMPARE_WITH_TIMEOUT(c.svc[0].rxPackets, 2u, NetWaitMs);
    QVERIFY(log.filter(QStringLiteral("Закрыто соединение службы")).isEmpty());
}

void TestNetRtp::refusalReportedAsError()
{
    connectChannel(0, {0, -1, -1, -1, -1});
    net->audRun(0, true);
    const TNetChannel &c = net->channel(0);
    QUdpSocket *u = c.svcSocket[0];
    QSignalSpy src(net, &TThreadNet::rtpSrc);
    QVERIFY(peer->setRefusing(0, true));
    TFifo *tx = bank->fifo(TTermFifoBank::TxAudio);
    const quint8 rec[6 + 2] = {8, 0, 0, 0, 0, 0, 5, 6};
    // A datagram refused; the socket reads the report as its error.
    auto refuse = [&] {
        if (!tx->Put(rec, sizeof rec))
            return false;
        // Waits on the descriptor itself instead of running the event loop, so this read, and not
        // the engine's own, is the one that meets the error. poll reports POLLERR without being
        // asked for it.
        pollfd p{int(u->socketDescriptor()), POLLIN, 0};
        if (::poll(&p, 1, NetWaitMs) != 1 || !(p.revents & POLLERR))
            return false;
        char b[16];
        return u->readDatagram(b, sizeof b) < 0 && u->error() == QAbstractSocket::ConnectionRefusedError;
    };
    const QString line = QStringLiteral("Ошибка службы AUDIO : ");
    QVERIFY(refuse());
    QCOMPARE(log.filter(line).size(), 1);
    QVERIFY(refuse()); // within the second: not logged again
    // One millisecond short of the interval since the line was logged. The next step completes it,
    // and the refusal after that is logged again.
    clock->advanceMs(TNetRtpServices::RefusedLogMs - 1);
    QVERIFY(refuse());
    QCOMPARE(log.filter(line).size(), 1);
    clock->advanceMs(1);
    QVERIFY(refuse());
    QCOMPARE(log.filter(line).size(), 2);
    QCOMPARE(u->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(c.svc[0].remotePort, peer->port(0));
    // No new target was announced, so the far side would not be told to reconnect.
    QCOMPARE(src.count(), 0);
    QVERIFY(log.filter(QStringLiteral("Закрыто соединение службы")).isEmpty());

    QVERIFY(peer->setRefusing(0, false, u->localPort()));
    const quint32 sent = c.svc[0].txPackets;
    QVERIFY(tx->Put(rec, sizeof rec));
    QTRY_COMPARE_WITH_TIMEOUT(peer->receivedOn(0).size(), 1, NetWaitMs);
    QCOMPARE(c.svc[0].txPackets, sent + 1);
}

void TestNetRtp::droppedDatagramIsStillTraced()
{
    clock->set(at(9, 5, 7, 300));
    const TNetRtpTarget own = connectChannel(4, {0, -1, -1, -1, -1});
    net->runTrcNet(4, true);
    QSignalSpy trc(net, &TThreadNet::appTrc);
    const QByteArray junk = QByteArray::fromHex("4001020304");
    QVERIFY(peer->send(0, own.entry[0].port, junk));
    QTRY_COMPARE_WITH_TIMEOUT(trc.count(), 1, NetWaitMs);
    QCOMPARE(trc.at(0).at(0).value<uchar>(), uchar(4));
    // The prefix holds hour 9, minute 5, second 7 and 300 ms as 0x012c, then two zero bytes. The
    // datagram follows unchanged although its version makes the engine ignore it.
    QCOMPARE(trc.at(0).at(1).toByteArray().toHex(), (QByteArray::fromHex("0905070"
                                                                        "12c0000") + junk).toHex());
    net->runTrcNet(4, false);
    QVERIFY(peer->send(0, own.entry[0].port, junk));
    // The valid packet is sent second on purpose: once it is counted, the junk before it has been
    // read as well, so an unchanged trace count means something.
    QVERIFY(peer->send(0, own.entry[0].port, rtp(8, 1, 0, own.entry[0].ssrc, "x")));
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(4).svc[0].rxPackets, 1u, NetWaitMs);
    QCOMPARE(trc.count(), 1); // neither datagram traced with the bit clear
}

void TestNetRtp::decodesAsRtpAndRtcp()
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        QSKIP("tshark is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rtp.pcap"));
    // Recording begins before the channel connects, so the file holds the traffic from the first
    // datagram on.
    QVERIFY(peer->record(file));
    connectChannel(0, {0, -1, -1, -1, -1});
    net->audRun(0, true);
    const quint8 rec[6 + 160] = {8, 0, 0, 1, 0, 2};
    QVERIFY(bank->fifo(TTermFifoBank::TxAudio)->Put(rec, sizeof rec));
    QVERIFY(bank->fifo(TTermFifoBank::TxAudio)->Put(rec, sizeof rec));
    tick(0, 0);
    tick(0, 0);
    // Two audio packets and one report; with a period of 2 s the first tick sends nothing.
    QTRY_COMPARE_WITH_TIMEOUT(peer->received.size(), 3, NetWaitMs);
    delete peer; // closes the file
    // cleanup() deletes this pointer again, so it has to be null by then.
    peer = nullptr;

    QProcess p;
    const QString port = QString::number(net->channel(0).svcSocket[0]->peerPort());
    // The port is not a standard RTP port, so the decoder is told to read it as RTP. Reports use
    // the same port, and the heuristic option lets them be recognised as RTCP.
    p.start(tshark, {QStringLiteral("-r"), file, QStringLiteral("-d"),
                     QStringLiteral("udp.port==%1,rtp").arg(port), QStringLiteral("-o"),
                     QStringLiteral("rtcp.heuristic_rtcp:TRUE"), QStringLiteral("-V")});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The texts searched for are tshark's own wording, so a tshark that words its output
    // differently fails here although the packets are the same.
    QVERIFY2(out.contains(QStringLiteral("Real-Time Transport Protocol")), qPrintable(out.left(2000)));
    QVERIFY(out.contains(QStringLiteral("Payload type: ITU-T G.711 PCMA (8)")));
    QVERIFY(out.contains(QStringLiteral("Sequence number: 1")));
    QVERIFY(out.contains(QStringLiteral("Sequence number: 2")));
    QVERIFY(out.contains(QStringLiteral("Synchronization Source identifier: 0x%1").arg(RemoteSsrc0, 8, 16, QLatin1Char('0'))));
    QVERIFY2(out.contains(QStringLiteral("Real-time Transport Control Protocol (Sender Report)")), qPrintable(out.right(3000)));
    QVERIFY(out.contains(QStringLiteral("RTCP frame length check: OK")));
}

QTEST_MAIN(TestNetRtp)
#include "tst_netrtp.moc"
