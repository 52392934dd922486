/*
 * Runs TThreadNet against peers on the loopback interface and checks the records it hands out. A
 * report is requested with reqRep() and fetched from the channel's report FIFO by takeReport();
 * trace records arrive as signals. init() builds a new net, FIFO bank and peer for each test and
 * stops the clock at 09:05:07.300, so counters start at zero and time stamps are known in advance.
 */
#include <QtTest>

#include <QTcpSocket>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/TNetTrace.h"
#include "terminal/engine/TThreadNet.h"

namespace {
// An upper limit only: the waits end as soon as their condition holds.
const int NetWaitMs = 10000;

// len goes in as the room available and comes back as the length read. An empty FIFO or a record
// of another size gives false. A record is used up by reading it.
bool takeReport(TTermFifoBank *bank, int ch, TNetReport *r)
{
    quint16 len = sizeof *r;
    return bank->fifo(TTermFifoBank::netReport(ch))->Get(r, &len) && len == sizeof *r;
}
} // namespace

class TestNetReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void traceRecordLayout_data();
    void traceRecordLayout();
    void neverRunChannelIsAllZeros();
    void refusedWhileReportFifoStopped();
    void countersAndReset();
    void serviceBlocks();
    void traceMasks();

private:
    void connectXcmp(int ch);
    TNetTestSetup *setup = nullptr;
    TFixedNetClock *clock = nullptr;
    TTermFifoBank *bank = nullptr;
    TThreadNet *net = nullptr;
    TLoopbackXcmpPeer *xcmp = nullptr;
};

void TestNetReport::init()
{
    setup = new TNetTestSetup;
    clock = new TFixedNetClock(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 7, 300)));
    bank = new TTermFifoBank;
    // A stopped FIFO takes no report, so without this every takeReport() would fail.
    for (int n = 0; n < 8; ++n)
        bank->fifo(TTermFifoBank::netReport(n))->Run(true); // as a started report window
    net = new TThreadNet(nullptr, bank);
    xcmp = new TLoopbackXcmpPeer;
}

void TestNetReport::cleanup()
{
    // The net goes first because it works on the bank it was given; the clock and the setup, made
    // before it, go last.
    delete net;
    delete xcmp;
    delete bank;
    delete clock;
    delete setup;
}

void TestNetReport::connectXcmp(int ch)
{
    net->setCfg(uchar(ch), TNetTestSetup::cfg(xcmp->port()));
    net->setRun(uchar(ch), true);
    QTRY_VERIFY_WITH_TIMEOUT(xcmp->current() != nullptr, NetWaitMs);
    // The peer accepting and the own socket reporting its connection are separate events. The
    // first wait also ensures that xcmpSocket exists before it is read here.
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(ch).xcmpSocket->state(), QAbstractSocket::ConnectedState,
                              NetWaitMs);
}

void TestNetReport::traceRecordLayout_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("dir");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("record");
    // Hour, minute and second take one byte each, then the milliseconds with the high byte first
    // (300 is 01 2c), the direction, a zero byte and the data.
    QTest::newRow("09:05:07.300 received") << QTime(9, 5, 7, 300) << 0 << QByteArray("ab")
                                           << QByteArray::fromHex("090507012c00006162");
    QTest::newRow("23:59:59.999 sent") << QTime(23, 59, 59, 999) << 1 << QByteArray()
                                       << QByteArray::fromHex("173b3b03e70100");
}

void TestNetReport::traceRecordLayout()
{
    QFETCH(QTime, time);
    QFETCH(int, dir);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, record);
    QCOMPARE(TNetTrace::record(time, quint8(dir), data.constData(), data.size()).toHex(), record.toHex());
}

void TestNetReport::neverRunChannelIsAllZeros()
{
    net->reqRep(5);
    TNetReport r;
    // Filled with 0xEE so that the zeros compared below must come from the report itself.
    std::memset(&r, 0xEE, sizeof r);
    QVERIFY(takeReport(bank, 5, &r));
    const QByteArray zeros(int(sizeof r), '\0');
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&r), sizeof r), zeros);
    QVERIFY(!takeReport(bank, 5, &r)); // one record per request
}

void TestNetReport::refusedWhileReportFifoStopped()
{
    bank->fifo(TTermFifoBank::netReport(1))->Run(false);
    // The request is lost, not postponed: starting the FIFO again afterwards brings no record.
    net->reqRep(1);
    bank->fifo(TTermFifoBank::netReport(1))->Run(true);
    TNetReport r;
    QVERIFY(!takeReport(bank, 1, &r));
}

void TestNetReport::countersAndReset()
{
    connectXcmp(2);
    const quint8 req[3] = {0x0B, 0x00, 0x01};
    QVERIFY(bank->fifo(TTermFifoBank::tx(2))->Put(req, 3));
    // Three bytes of message behind a two-byte length make five on the wire.
    QTRY_COMPARE_WITH_TIMEOUT(xcmp->received().size(), 5, NetWaitMs);
    QVERIFY(xcmp->send(QByteArray::fromHex("000a") + QByteArray(10, 'r')));
    // Both directions must be finished before the report is requested, since it shows the counters
    // of that moment.
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(2).counters[4], 1u, NetWaitMs);

    net->reqRep(2);
    TNetReport r;
    QVERIFY(takeReport(bank, 2, &r));
    // Counter 3 holds 5 because sent bytes include the length prefix; counter 5 holds 10 because
    // received bytes leave it out.
    const quint32 want[16] = {1, 0, 1, 5, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k)
        QCOMPARE(r.counters[k], want[k]);
    const QTcpSocket *x = net->channel(2).xcmpSocket;
    QCOMPARE(r.localIp, 0x7F000001u);
    QCOMPARE(r.peerIp, 0x7F000001u);
    QVERIFY(x->localPort() != 0);
    const quint8 *raw = reinterpret_cast<const quint8 *>(&r);
    QCOMPARE(raw[64], quint8(1)); // 127.0.0.1 little-endian: 01 00 00 7F
    QCOMPARE(raw[67], quint8(0x7F));
    // Counters are four bytes wide, so counter 2 starts at byte 8, and the 16 of them end where
    // localIp begins, at byte 64.
    QCOMPARE(raw[8], quint8(1));  // counter 2

    net->rstRep(2);
    net->reqRep(2);
    QVERIFY(takeReport(bank, 2, &r));
    for (quint32 k : r.counters)
        QCOMPARE(k, 0u);
    // The reset clears the counters only; the address of the connected peer is still reported.
    QCOMPARE(r.peerIp, 0x7F000001u);
}

void TestNetReport::serviceBlocks()
{
    TLoopbackRtpPeer peer(2);
    QSignalSpy srcSpy(net, &TThreadNet::rtpSrc);
    TNetRtpTarget dst;
    // Entry 1 is left out on purpose: its local port must be reported as 0.
    dst.entry[0] = {8, 0, peer.port(0), 0xA0A0A0A0u};
    dst.entry[2] = {98, 0, peer.port(1), 0xC2C2C2C2u};
    net->setCfg(6, TNetTestSetup::cfg(1));
    net->rtpDst(6, dst);
    // The reply carries the own ports and SSRCs, which the test needs to address its packet.
    QTRY_COMPARE_WITH_TIMEOUT(srcSpy.count(), 1, NetWaitMs);
    const TNetRtpTarget own = srcSpy.at(0).at(1).value<TNetRtpTarget>();
    // One TMS message out, one AUDIO packet in.
    QVERIFY(bank->fifo(TTermFifoBank::tx(6, 2))->Put("hello", 5));
    QTRY_COMPARE_WITH_TIMEOUT(peer.received.size(), 1, NetWaitMs);
    QByteArray in = QByteArray::fromHex("80080001000000000000000041");
    quint32 ssrc = own.entry[0].ssrc;
    // The SSRC fills bytes 8 to 11 of the RTP header, high byte first. It has to be the one
    // announced for service 0.
    for (int i = 0; i < 4; ++i)
        in[8 + i] = char(ssrc >> (24 - 8 * i));
    QVERIFY(peer.send(0, own.entry[0].port, in));
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(6).svc[0].rxPackets, 1u, NetWaitMs);

    net->reqRep(6);
    TNetReport r;
    QVERIFY(takeReport(bank, 6, &r));
    QCOMPARE(r.localPort[0], own.entry[0].port);
    QCOMPARE(r.localPort[1], quint16(0));
    QCOMPARE(r.localPort[2], own.entry[2].port);
    QCOMPARE(r.reserved, quint16(0));
    QCOMPARE(r.localIp, 0u); // no XCMP socket yet
    const TNetReportService &a = r.svc[0];
    QCOMPARE(a.remotePort, quint32(peer.port(0)));
    QCOMPARE(a.remoteSsrc, 0xA0A0A0A0u);
    QCOMPARE(a.remotePt, 8u);
    QCOMPARE(a.ownSsrc, ssrc);
    QCOMPARE(a.ownPt, 96u);
    QCOMPARE(a.rxPackets, 1u);
    QCOMPARE(a.rxHighest, 1u);
    // The whole packet counts, 12 bytes of header and 1 of payload. On the sending side "hello"
    // likewise gives 12 + 5 = 17.
    QCOMPARE(a.rxBytes, 13u);
    QCOMPARE(a.txSeq, 1u);
    const TNetReportService &t = r.svc[2];
    // txSeq is the next number to send: 1 on the service that sent nothing, 2 here after one
    // message.
    QCOMPARE(t.txSeq, 2u);
    QCOMPARE(t.txPackets, 1u);
    QCOMPARE(t.txBytes, 17u);
    QCOMPARE(t.ownPt, 98u);
    // Block s at 84 + 92 s.
    const quint8 *raw = reinterpret_cast<const quint8 *>(&r);
    quint32 word;
    // Block 2 starts at 84 + 184 = 268, so this reads byte 284. Going by raw offset makes a
    // shifted layout fail even if the field names still match.
    std::memcpy(&word, raw + 84 + 92 * 2 + 16, 4);
    QCOMPARE(word, 1u);
    // rstRep keeps the service values.
    net->rstRep(6);
    net->reqRep(6);
    QVERIFY(takeReport(bank, 6, &r));
    QCOMPARE(r.svc[2].txPackets, 1u);
    QCOMPARE(r.svc[0].rxPackets, 1u);
}

void TestNetReport::traceMasks()
{
    connectXcmp(2);
    QSignalSpy rad(net, &TThreadNet::xcmpTrc);
    QSignalSpy app(net, &TThreadNet::appTrc);
    const quint8 req[3] = {1, 2, 3};
    QVERIFY(bank->fifo(TTermFifoBank::tx(2))->Put(req, 3));
    // Waiting until the message has reached the peer gives the zero below its meaning: there was
    // traffic, but no trace.
    QTRY_COMPARE_WITH_TIMEOUT(xcmp->received().size(), 5, NetWaitMs);
    QCOMPARE(rad.count(), 0);
    net->runTrcNet(2, true); // the other mask: still no radio record
    QVERIFY(bank->fifo(TTermFifoBank::tx(2))->Put(req, 3));
    // The peer's bytes add up, so two messages make 10.
    QTRY_COMPARE_WITH_TIMEOUT(xcmp->received().size(), 10, NetWaitMs);
    QCOMPARE(rad.count(), 0);
    net->runTrcRad(2, true);
    QVERIFY(bank->fifo(TTermFifoBank::tx(2))->Put(req, 3));
    // Checked without waiting, because the record is sent while Put() is still running.
    QCOMPARE(rad.count(), 1);
    QCOMPARE(rad.at(0).at(0).value<uchar>(), uchar(2));
    // The stopped clock gives 09:05:07.300, then come direction 1 for sent, the zero byte, and the
    // message with its length prefix 00 03.
    QCOMPARE(rad.at(0).at(1).toByteArray().toHex(), QByteArray("090507012c" "01" "00" "0003010203"));
    net->runTrcRad(2, false);
    QVERIFY(bank->fifo(TTermFifoBank::tx(2))->Put(req, 3));
    QCOMPARE(rad.count(), 1);
    // The application trace has been on since runTrcNet, yet these messages must not appear in it.
    QCOMPARE(app.count(), 0);
}

QTEST_MAIN(TestNetReport)
#include "tst_netreport.moc"
