// The USB link's request queue and dispatcher, and the live register tests.
#include <QtTest>
#include <algorithm>
#include <memory>
#include <atomic>
#include <thread>

#include "support/TLinkRig.h"

namespace {
const QString Connected = QString::fromUtf8("Контроллер VELT K-516A подключен к шине USB");

QList<int> units(const TSimController &c)
{
    QList<int> out;
    for (const TSimCommand &cmd : c.commands())
        out << cmd.Id;
    return out;
}

// A link connected at mode 9 (no identification) with an empty command log.
struct Connected9 : TLinkRig
{
    Connected9()
    {
        link.setMode(9);
        link.reqLink();
        probe.waitIdle();
        ctl.clearLog();
        TSimUsb::bus().clearCalls();
    }

    // Posts a PHY test whose reply the controller holds until released,
    // and waits until the link thread is blocked in it.
    bool holdPhyTest()
    {
        ctl.addFault(TSimFault::make(TSimFault::Gate, 2, -1));
        const quint16 w = 0x0102;
        link.testPhy(0, 0, &w, 2);
        return ctl.waitGated(5000);
    }
};
}

class TestDevQueue : public QObject
{
    Q_OBJECT
private slots:
    void wireBytes_data();
    void wireBytes();
    void callerBufferReusable();
    void verboseLogLine_data();
    void verboseLogLine();
    void modeTakesEffectInQueueOrder();
    void requestsRunInOrder();
    void twentyRequestsInOrder();
    void nothingRunsAfterStop();
    void postingDuringLinkCheck();
    void noRequestLostWhileEnding();
    void unknownTypeIgnored();
};

void TestDevQueue::wireBytes_data()
{
    QTest::addColumn<int>("poster");       // 0 codec, 1 phy, 2 aux, 3 jitter buffer
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QVector<quint16>>("words");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("wire");   // everything written to 0x01

    QTest::newRow("codec word") << 0 << 0 << 0 << QVector<quint16>{0x1A05} << 2 << 12
        << QByteArray::fromHex("000c000000020000" "1a05");
    QVector<quint16> block;
    QByteArray blockWire;
    for (int i = 0; i < 32; ++i) {
        block << quint16(0x0100 * i + 0x10 + i);
        blockWire += TSimReply::word(block.last());
    }
    QTest::newRow("PHY block") << 1 << 0 << 0 << block << 64 << 2
        << QByteArray::fromHex("0002000000400000") + blockWire;
    QTest::newRow("aux") << 2 << 1 << 2 << QVector<quint16>{0xBEEF, 0x0102} << 4 << 13
        << QByteArray::fromHex("000d010200040000" "beef0102");
    QTest::newRow("jitter buffer") << 3 << 3 << 5 << QVector<quint16>{0x00FF} << 2 << 9
        << QByteArray::fromHex("0009030500020000" "00ff");
    QTest::newRow("one byte") << 0 << 0 << 0 << QVector<quint16>{0x1A05} << 1 << 12
        << QByteArray::fromHex("000c000000010000" "1a");
    QTest::newRow("odd count") << 0 << 0 << 0 << QVector<quint16>{0x1234, 0x5678} << 3 << 12
        << QByteArray::fromHex("000c000000030000" "123456");
    QTest::newRow("no words") << 1 << 7 << 1 << QVector<quint16>{} << 0 << 2
        << QByteArray::fromHex("0002070100000000");
}

void TestDevQueue::wireBytes()
{
    QFETCH(int, poster);
    QFETCH(int, op);
    QFETCH(int, ch);
    QFETCH(QVector<quint16>, words);
    QFETCH(int, bytes);
    QFETCH(int, unit);
    QFETCH(QByteArray, wire);
    Connected9 rig;
    const quint8 o = quint8(op), c8 = quint8(ch);
    const quint16 n = quint16(bytes);
    switch (poster) {
    case 0: rig.link.testCodec(o, c8, words.constData(), n); break;
    case 1: rig.link.testPhy(o, c8, words.constData(), n); break;
    case 2: rig.link.testAux(o, c8, words.constData(), n); break;
    default: rig.link.testJBuf(o, c8, words.constData(), n); break;
    }
    QVERIFY(rig.probe.waitIdle());

    const QList<TSimCommand> cmds = rig.ctl.commands();
    QCOMPARE(cmds.size(), 1);
    const TSimCommand c = cmds.first();
    QCOMPARE(int(c.Id), unit);
    QCOMPARE(int(c.Op), op);
    QCOMPARE(int(c.Ch), ch);
    QCOMPARE(int(c.WdS), bytes);
    QCOMPARE(int(c.RdS), 0);
    QCOMPARE(c.data, wire.mid(8));
    // One write of header and data, one read of the transfer size.
    QCOMPARE(TSimUsb::bus().calls(), (QStringList{
        QStringLiteral("usb_bulk_write 0x1 %1").arg(wire.size()),
        QStringLiteral("usb_bulk_read 0x81 %1").arg(TSimController::DefaultTransferSize)}));
    QCOMPARE(rig.probe.lines(), QStringList{Connected});
}

void TestDevQueue::callerBufferReusable()
{
    Connected9 rig;
    QVERIFY(rig.holdPhyTest());
    quint16 w = 0x1111;
    // Posted while the link is busy; the word changes right after the call.
    rig.link.testCodec(0, 0, &w, 2);
    w = 0x2222;
    rig.link.testCodec(0, 0, &w, 2);
    w = 0x3333;
    rig.ctl.release();
    QVERIFY(rig.probe.waitIdle());
    const QList<TSimCommand> cmds = rig.ctl.commands();
    QCOMPARE(cmds.size(), 3);
    QCOMPARE(cmds[1].data, QByteArray::fromHex("1111"));
    QCOMPARE(cmds[2].data, QByteArray::fromHex("2222"));
}

void TestDevQueue::verboseLogLine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("poster");
    QTest::addColumn<int>("op");
    QTest::addColumn<QVector<quint16>>("words");
    QTest::addColumn<int>("bytes");      // -1: all the words
    QTest::addColumn<QString>("line");   // empty: nothing logged
    const QString head = QStringLiteral("Pkt.Id=0xC   Pkt.Op=0x0   Pkt.Ch=0x0   Pkt.WdS=0x%1   Pkt.RdS=0x0   Pkt.Data=");
    QTest::newRow("PHY word") << 10 << 1 << 1 << QVector<quint16>{0x1234} << -1
        << QStringLiteral("Pkt.Id=0x2   Pkt.Op=0x1   Pkt.Ch=0x0   Pkt.WdS=0x2   Pkt.RdS=0x0   Pkt.Data=0x12; 0x34; ");
    QTest::newRow("codec, no leading zeros") << 10 << 0 << 0 << QVector<quint16>{0x0A05, 0xFF00} << -1
        << head.arg(4) + QStringLiteral("0xA; 0x5; 0xFF; 0x0; ");
    // Exactly the bytes counted reach the log, an odd count ending with the
    // high byte of the last word.
    QTest::newRow("codec, no data") << 10 << 0 << 0 << QVector<quint16>{} << 0 << head.arg(0);
    QTest::newRow("codec, one byte") << 10 << 0 << 0 << QVector<quint16>{0x1A05} << 1 << head.arg(1) + "0x1A; ";
    QTest::newRow("codec, three bytes") << 10 << 0 << 0 << QVector<quint16>{0x1A05, 0x2B06} << 3
        << head.arg(3) + "0x1A; 0x5; 0x2B; ";
    QTest::newRow("mode 9 is quiet") << 9 << 1 << 1 << QVector<quint16>{0x1234} << -1 << QString();
    QTest::newRow("mode 1 is quiet") << 1 << 0 << 0 << QVector<quint16>{0x1234} << -1 << QString();
}

void TestDevQueue::verboseLogLine()
{
    QFETCH(int, mode);
    QFETCH(int, poster);
    QFETCH(int, op);
    QFETCH(QVector<quint16>, words);
    QFETCH(int, bytes);
    QFETCH(QString, line);
    Connected9 rig;
    rig.link.setMode(quint8(mode));
    const quint16 n = quint16(bytes < 0 ? 2 * words.size() : bytes);
    // The words on the heap, exactly as many as the count covers.
    std::unique_ptr<quint16[]> heap(new quint16[size_t(words.size() + 1)]);
    std::copy(words.begin(), words.end(), heap.get());
    const quint16 *w = words.isEmpty() ? nullptr : heap.get();
    if (poster == 0)
        rig.link.testCodec(quint8(op), 0, w, n);
    else
        rig.link.testPhy(quint8(op), 0, w, n);
    QVERIFY(rig.probe.waitIdle());
    QStringList want{Connected};
    if (!line.isEmpty())
        want << line;
    QCOMPARE(rig.probe.lines(), want);
    QCOMPARE(rig.ctl.commands().size(), 1);
}

void TestDevQueue::modeTakesEffectInQueueOrder()
{
    Connected9 rig;
    QVERIFY(rig.holdPhyTest());
    const quint16 w = 0x0102;
    rig.link.setMode(10);              // queued behind the running test
    rig.link.testCodec(0, 0, &w, 2);
    rig.ctl.release();
    QVERIFY(rig.probe.waitIdle());
    const QStringList lines = rig.probe.lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].startsWith(QLatin1String("Pkt.Id=0xC ")));
}

void TestDevQueue::requestsRunInOrder()
{
    // Requests posted while one runs wait their turn and keep their order.
    Connected9 rig;
    QVERIFY(rig.holdPhyTest());
    const quint16 w = 0x0102;
    rig.link.testCodec(0, 0, &w, 2);
    rig.link.setMode(9);
    rig.link.reqConn();
    rig.link.testAux(0, 0, &w, 2);
    rig.link.testJBuf(0, 0, &w, 2);
    QCOMPARE(rig.ctl.commands().size(), 1);
    rig.ctl.release();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(units(rig.ctl), (QList<int>{2, 12, 13, 9}));
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
}

void TestDevQueue::twentyRequestsInOrder()
{
    Connected9 rig;
    for (quint16 i = 0; i < 20; ++i)
        rig.link.testCodec(0, 0, &i, 2);
    QVERIFY(rig.probe.waitIdle());
    const QList<TSimCommand> cmds = rig.ctl.commands();
    QCOMPARE(cmds.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(cmds[i].data, TSimReply::word(quint16(i)));
}

void TestDevQueue::nothingRunsAfterStop()
{
    Connected9 rig;
    QVERIFY(rig.holdPhyTest());
    const quint16 w = 0x0102;
    rig.link.testCodec(0, 0, &w, 2);
    rig.link.reqConn();
    rig.link.stop();
    rig.ctl.release();
    QVERIFY(rig.link.wait(10000));

    // After stop nothing starts the thread again.
    rig.link.reqConn();
    rig.link.testCodec(0, 0, &w, 2);
    rig.link.reqLink();
    QVERIFY(!rig.link.isRunning());
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(units(rig.ctl), QList<int>{2});
    QCOMPARE(rig.probe.states(), QList<bool>{true});
}

void TestDevQueue::postingDuringLinkCheck()
{
    TLinkRig rig;
    rig.ctl.addFault(TSimFault::make(TSimFault::Gate, 0, 2));
    rig.link.reqLink();
    QVERIFY(rig.ctl.waitGated(5000));

    // The check is inside its transfer: the post returns without waiting.
    const int before = rig.link.postWaits();
    rig.link.reqConn();
    QVERIFY(rig.ctl.waitGated(0));
    QCOMPARE(rig.link.postWaits(), before);
    rig.ctl.release();
    QVERIFY(rig.probe.waitIdle());
    // The connect finished first, then the state report ran.
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
    QCOMPARE(rig.probe.events.first(), QStringLiteral("mes:") + Connected);
}

void TestDevQueue::noRequestLostWhileEnding()
{
    // Each post is timed to the moment the thread has run the one request
    // before it and is about to find the queue empty and end: a direct
    // connection in the link thread releases the poster. Every post must
    // run.
    TLinkRig rig(TSimController::Personality::Nt, false);
    const int Posts = 500;
    std::atomic<int> ran{0};
    int stalled = 0;
    QObject::connect(&rig.link, &TDevThread::conn, &rig.link, [&ran](bool) { ++ran; }, Qt::DirectConnection);
    std::thread poster([&] {
        for (int i = 0; i < Posts && stalled == 0; ++i) {
            rig.link.reqConn();
            QDeadlineTimer limit(2000);
            while (ran.load() <= i && !limit.hasExpired())
                ;
            if (ran.load() <= i)
                ++stalled;
        }
    });
    poster.join();
    QCOMPARE(stalled, 0);
    QCOMPARE(ran.load(), Posts);
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states().size(), Posts);
}

void TestDevQueue::unknownTypeIgnored()
{
    Connected9 rig;
    rig.link.addRequest(25, new quint8[3]{1, 2, 3}, 3);
    rig.link.addRequest(-1, nullptr, 0);
    rig.link.addRequest(TDevThread::ReqReportPort, nullptr, 0);  // no port byte
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.ctl.commands().size(), 0);
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
}

QTEST_MAIN(TestDevQueue)
#include "tst_devqueue.moc"
