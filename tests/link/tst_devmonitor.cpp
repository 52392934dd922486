// The controller's monitor streams through the USB link: channel switches,
// the poll chain of endpoint 0x82 and the sample blocks in FIFOs 0..3.
#include <QElapsedTimer>
#include <QtTest>

#include "support/TLinkRig.h"
#include "support/TSimMonitor.h"

using P = TSimController::Personality;

namespace {
const QString Lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");
const QString Connected = QString::fromUtf8("Контроллер VELT K-516A подключен к шине USB");
const int Generous = 10000;

using Switch = QPair<int, bool>;

// A connected controller with its monitor stream and FIFOs 0..3 running.
struct MonitorRig
{
    // The log and the probe's events are cleared after the connect, so a test sees only the
    // commands and signals its own requests cause. That is what lets states() be compared with an
    // empty list to show that the link neither dropped nor came back.
    MonitorRig()
    {
        for (int i = 0; i < 4; ++i)
            rig.bank[i]->Run(true);
        rig.bank[TDevFifoBank::General]->Run(true);
        rig.connect();
        rig.ctl.clearLog();
        rig.probe.events.clear();
    }

    void switches(const QList<Switch> &list)
    {
        for (const Switch &s : list)
            rig.link.runMonitor(quint8(s.first), s.second);
    }

    QList<QByteArray> records(int fifo)
    {
        // Each pass takes one record out until Get returns false, so a second call returns only
        // what arrived in between. len goes in as the room in buf and comes out as the record's
        // length; without the reset at the end of the loop, a short record would shrink the room
        // offered for the next one.
        QList<QByteArray> out;
        QByteArray buf(2048, '\0');
        quint16 len = quint16(buf.size());
        while (rig.bank[fifo]->Get(buf.data(), &len)) {
            out << buf.left(len);
            len = quint16(buf.size());
        }
        return out;
    }

    // Reads of endpoint 0x82 after the last switch-off the controller saw.
    int readsAfterLastOff() const
    {
        // With no switch-off in the log, last stays -1 and the second loop counts every read from
        // the start.
        const QStringList ev = mon.events();
        int last = -1;
        for (int i = 0; i < ev.size(); ++i)
            if (ev[i].startsWith(QLatin1String("off")))
                last = i;
        int n = 0;
        for (int i = last + 1; i < ev.size(); ++i)
            if (ev[i].startsWith(QLatin1String("read")))
                ++n;
        return n;
    }

    // Must stay declared before mon, which is built on rig.ctl: members are constructed in
    // declaration order and destroyed in reverse.
    TLinkRig rig;
    TSimMonitor mon{rig.ctl};
};
}

class TestDevMonitor : public QObject
{
    Q_OBJECT

private slots:
    void onOffSequence();
    void refusedSwitchStartsNothing();
    void oneChain_data();
    void oneChain();
    void blocks_data();
    void blocks();
    void idleIsATimeout();
    void emptyReadsPollAgain();
    void linkLoss_data();
    void linkLoss();
};

void TestDevMonitor::onOffSequence()
{
    MonitorRig r;
    r.mon.setStreaming(true);
    r.switches({{0, true}, {2, true}});
    QTRY_VERIFY_WITH_TIMEOUT(r.mon.reads() >= 4, Generous);
    // A window's report runs between two polls.
    r.rig.link.reqReportGeneral();
    QTRY_VERIFY_WITH_TIMEOUT(r.rig.ctl.count(1, 3) == 1, Generous);
    QTRY_VERIFY_WITH_TIMEOUT(r.rig.bank[TDevFifoBank::General]->usedWords() > 0, Generous);
    r.switches({{2, false}, {0, false}});
    QVERIFY(r.rig.probe.waitIdle());

    QStringList sent;
    // The report request puts its own commands into the same log, so only Id 11, the channel
    // switch, is kept. Each entry reads Op.Ch: "1.2" switches channel 2 on and "0.2" switches it
    // off.
    for (const TSimCommand &c : r.rig.ctl.commands())
        if (c.Id == 11)
            sent << QStringLiteral("%1.%2").arg(c.Op).arg(c.Ch);
    QCOMPARE(sent, (QStringList{"1.0", "1.2", "0.2", "0.0"}));
    QCOMPARE(r.mon.channels(), quint16(0));
    QVERIFY(!r.records(0).isEmpty());
    QVERIFY(!r.records(2).isEmpty());
    // FIFO 1 runs as well, so its being empty shows that no block went to a channel that was not
    // switched on.
    QVERIFY(r.records(1).isEmpty());
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevMonitor::refusedSwitchStartsNothing()
{
    MonitorRig r;
    // Op 1 of Id 11 is the switch-on itself, so the fault spoils the reply to that command. Zero
    // reads afterwards mean that polling begins only once the switch has been confirmed.
    r.rig.ctl.addFault(TSimFault::make(TSimFault::WrongOp, 11, 1, 7));
    r.switches({{1, true}});
    QVERIFY(r.rig.probe.waitIdle());
    QCOMPARE(r.mon.reads(), 0);
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevMonitor::oneChain_data()
{
    QTest::addColumn<QList<Switch>>("switches");
    // Every row ends with its channels off, because the poll chain keeps the link busy while a
    // channel is on and waitIdle() in the test would not succeed.
    QTest::newRow("four channels") << QList<Switch>{{0, true}, {1, true}, {2, true}, {3, true},
                                                    {3, false}, {2, false}, {1, false}, {0, false}};
    // The second switch-on may arrive while the poll request of the first is still queued. If it
    // started a chain of its own, two reads would follow the last switch-off instead of one.
    QTest::newRow("off and on again") << QList<Switch>{{0, true}, {0, false}, {0, true}, {0, false}};
    QTest::newRow("on twice, off, on, off") << QList<Switch>{{2, true}, {2, true}, {2, false}, {3, true},
                                                             {3, false}};
}

void TestDevMonitor::oneChain()
{
    QFETCH(QList<Switch>, switches);
    MonitorRig r;
    r.switches(switches);
    QVERIFY(r.rig.probe.waitIdle());
    // One poll request in the queue: it reads once more, sees every channel
    // off and ends.
    QCOMPARE(r.readsAfterLastOff(), 1);
}

void TestDevMonitor::blocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("fifo");          // -1: dropped
    QTest::addColumn<QByteArray>("record");

    // Six bytes of samples; the 4-byte block header makes up the ten in the row name. The record
    // drops that header, reverses each whole 4-byte sample and leaves a shorter tail as it came:
    // 01020304 0506 becomes 04030201 0506.
    const QByteArray ten = QByteArray::fromHex("01020304" "0506");
    QTest::newRow("channel 2, 10 bytes") << TSimMonitor::block(2, ten) << 2 << QByteArray::fromHex("040302010506");
    QTest::newRow("channel 0, one sample") << TSimMonitor::block(0, QByteArray::fromHex("A1B2C3D4")) << 0
                                           << QByteArray::fromHex("D4C3B2A1");
    QTest::newRow("channel 3, 3-byte tail")
        << TSimMonitor::block(3, QByteArray::fromHex("1122334455667788" "99AABB")) << 3
        << QByteArray::fromHex("4433221188776655" "99AABB");
    QTest::newRow("channel 0, one byte") << TSimMonitor::block(0, QByteArray::fromHex("5A")) << 0
                                         << QByteArray::fromHex("5A");
    QByteArray full;
    QByteArray reversed;
    // 255 samples of 4 bytes are 1020, and the header brings the block to 1024. The samples run
    // from 10203000 to 102030FE, so each has its own last byte and a lost or repeated sample
    // changes the record.
    for (int i = 0; i < 255; ++i) {
        const QByteArray s = QByteArray::fromHex(QByteArray::number(0x10203000 + i, 16));
        full += s;
        // The first operand has to be a QByteArray: adding plain chars would sum their values
        // instead of joining them.
        reversed += QByteArray(1, s[3]) + s[2] + s[1] + s[0];
    }
    QTest::newRow("channel 2, a full 1024-byte block") << TSimMonitor::block(2, full) << 2 << reversed;
    QTest::newRow("header only") << TSimMonitor::block(0, QByteArray()) << -1 << QByteArray();
    QTest::newRow("channel 5") << TSimMonitor::block(5, ten) << -1 << QByteArray();
    // FIFO 1 is running, so the block is dropped because blocks() leaves channel 1 off, not
    // because the FIFO would refuse it.
    QTest::newRow("channel 1, switched off") << TSimMonitor::block(1, ten) << -1 << QByteArray();
    // The low byte of 0x0100 is 0, a channel that is on. A check of that byte alone would put the
    // block into FIFO 0.
    QTest::newRow("channel 0x0100") << TSimMonitor::block(0x100, ten) << -1 << QByteArray();
}

void TestDevMonitor::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(int, fifo);
    QFETCH(QByteArray, record);
    MonitorRig r;
    r.switches({{0, true}, {2, true}, {3, true}});
    // 0x0D is bits 0, 2 and 3. The block is queued only after all three switches have reached the
    // controller; otherwise it could be read while its own channel was still off and be dropped.
    QTRY_VERIFY_WITH_TIMEOUT(r.mon.channels() == 0x0D, Generous);
    r.mon.queueBlock(block);
    // A further block shows that polling went on.
    r.mon.queueBlock(TSimMonitor::block(3, QByteArray::fromHex("CAFEBABE")));
    // The further block's record takes 2 words, one for its 4 bytes and one more per record. If
    // the tested block also goes to FIFO 3, its words are added with the size rounded up: 11 bytes
    // give 1 + 14 / 4 = 4, so 6 in total. Waiting on FIFO 3 is enough for the other channels too,
    // since the further block is queued last.
    const quint32 words = 2 + (fifo == 3 ? 1 + quint32(record.size() + 3) / 4 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.rig.bank[3]->usedWords() >= words, Generous);
    r.switches({{0, false}, {2, false}, {3, false}});
    QVERIFY(r.rig.probe.waitIdle());

    for (int i = 0; i < 4; ++i) {
        QList<QByteArray> expected;
        // A fifo of -1 matches no index, so for a dropped block FIFOs 0 to 2 must be empty and
        // FIFO 3 must hold only the further block, CAFEBABE reversed.
        if (i == fifo)
            expected << record;
        if (i == 3)
            expected << QByteArray::fromHex("BEBAFECA");
        QCOMPARE(r.records(i), expected);
    }
}

void TestDevMonitor::idleIsATimeout()
{
    MonitorRig r;
    QElapsedTimer t;
    t.start();
    r.switches({{1, true}});
    // The third read starts only after two idle reads of 100 ms each.
    QTRY_VERIFY_WITH_TIMEOUT(r.mon.reads() >= 3, Generous);
    // Two idle reads make 200 ms; the limit of 190 leaves a little room for timer rounding. The
    // clock starts before the switch, so time spent on the switch can only add to the result.
    QVERIFY2(t.elapsed() >= 190, qPrintable(QString::number(t.elapsed())));
    r.switches({{1, false}});
    QVERIFY(r.rig.probe.waitIdle());
}

void TestDevMonitor::emptyReadsPollAgain()
{
    MonitorRig r;
    // The results are queued before the switch-on so that the first polls meet them. Neither an
    // empty read nor the timeout -110 may end the chain or take the link down, unlike -5 and -19
    // in linkLoss().
    r.mon.queueResult(0);
    r.mon.queueResult(-110);
    r.mon.queueResult(0);
    r.mon.queueBlock(TSimMonitor::block(1, QByteArray::fromHex("00000001")));
    r.switches({{1, true}});
    QTRY_VERIFY_WITH_TIMEOUT(r.rig.bank[1]->usedWords() > 0, Generous);
    r.switches({{1, false}});
    QVERIFY(r.rig.probe.waitIdle());
    QCOMPARE(r.records(1), QList<QByteArray>{QByteArray::fromHex("01000000")});
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevMonitor::linkLoss_data()
{
    QTest::addColumn<int>("result");      // 1: the controller is unplugged
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");

    // A controller still on the bus is connected again by the link's own
    // check; the monitor stays off until switched on again.
    QTest::newRow("I/O error") << -5 << 1 << QStringList{Lost, Connected};
    QTest::newRow("I/O error, service 10") << -5 << 10 << QStringList{"Ошибка монитора =-5", Lost, Connected};
    QTest::newRow("no device") << -19 << 1 << QStringList{Lost, Connected};
    QTest::newRow("no device, service 10") << -19 << 10 << QStringList{"Ошибка монитора =-19", Lost, Connected};
    // Here 1 is only the table's mark for unplugging; the failing read itself reports -19. With
    // the controller gone from the bus, the link's check finds nothing and no Connected line
    // follows.
    QTest::newRow("unplugged") << 1 << 10 << QStringList{"Ошибка монитора =-19", Lost};
}

void TestDevMonitor::linkLoss()
{
    QFETCH(int, result);
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    MonitorRig r;
    r.rig.link.setMode(quint8(mode));
    r.mon.setStreaming(true);
    r.switches({{0, true}});
    // Two reads prove that the poll chain is running before the failure is brought in, so the loss
    // is found by a poll and not by the switch.
    QTRY_VERIFY_WITH_TIMEOUT(r.mon.reads() >= 2, Generous);
    if (result == 1)
        TSimUsb::bus().unplug(&r.rig.ctl);
    else
        r.mon.queueResult(result);
    QVERIFY(r.rig.probe.waitIdle());
    const int reads = r.mon.reads();

    QCOMPARE(r.rig.probe.lines(), lines);
    QCOMPARE(r.rig.probe.states(), result == 1 ? QList<bool>{false} : (QList<bool>{false, true}));
    QCOMPARE(r.mon.reads(), reads);
    // In the other rows the controller is connected again, so a new switch-on would really start
    // polling and the check below would not hold.
    if (result != 1)
        return;
    // Polling has stopped and a new switch finds no device.
    r.switches({{0, true}});
    QVERIFY(r.rig.probe.waitIdle());
    QCOMPARE(r.mon.reads(), reads);
}

QTEST_MAIN(TestDevMonitor)
#include "tst_devmonitor.moc"
