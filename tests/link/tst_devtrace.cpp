// The controller's trace through the USB link: channel select, the poll
// chain and the time-stamped records in FIFO 4.
#include <QtTest>
#include <cstring>

#include "support/TLinkRig.h"
#include "support/TSimTrace.h"

using P = TSimController::Personality;
// Lets a TSimFault travel in a test data column. linkLoss_data() adds one per row and QFETCH takes
// it out again, which needs the metatype declared before either is compiled.
Q_DECLARE_METATYPE(TSimFault)

namespace {
const QString Lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");
const QString Connected = QString::fromUtf8("Контроллер VELT K-516A подключен к шине USB");
// Upper limit in milliseconds for waits on a condition. They return as soon as the condition
// holds, so a large value only costs time when a test fails.
const int Generous = 10000;
const QTime Stamp(13, 45, 7, 250);
// 46800 + 2700 + 7 = 49507, the seconds since midnight expected at the head of a record.
const quint32 StampSeconds = 13 * 3600 + 45 * 60 + 7;

// The bytes are in host order, and this QByteArray constructor copies them, so pointing at the
// parameter is fine.
QByteArray u32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

QByteArray u16(quint16 v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 2);
}

// A connected controller with its trace source and FIFO 4 running; the
// link's clock stands at 13:45:07.250 unless told otherwise.
struct TraceRig
{
    // The clock and both FIFOs are set up before connecting. The command log and events are
    // cleared last, so a test sees only what it caused itself.
    explicit TraceRig(bool fixedClock = true)
    {
        if (fixedClock)
            rig.link.setClock([] { return Stamp; });
        rig.bank[TDevFifoBank::Trace]->Run(true);
        rig.bank[TDevFifoBank::Net]->Run(true);
        rig.connect();
        rig.ctl.clearLog();
        rig.probe.events.clear();
    }

    // Empties the trace FIFO. len goes in as the buffer's capacity and comes back as the record's
    // size, so it must be reset before each Get() or a short record would limit the next one.
    QList<QByteArray> records()
    {
        QList<QByteArray> out;
        QByteArray buf(2048, '\0');
        quint16 len = quint16(buf.size());
        while (rig.bank[TDevFifoBank::Trace]->Get(buf.data(), &len)) {
            out << buf.left(len);
            len = quint16(buf.size());
        }
        return out;
    }

    // "Id.Op.Ch" of the commands received.
    QStringList sent() const
    {
        QStringList out;
        for (const TSimCommand &c : rig.ctl.commands())
            out << QStringLiteral("%1.%2.%3").arg(c.Id).arg(c.Op).arg(c.Ch);
        return out;
    }

    // Must stay ahead of trace, which is built from rig.ctl: members are constructed in the order
    // declared and destroyed in reverse.
    TLinkRig rig;
    TSimTrace trace{rig.ctl};
};
}

// Qt Test runs each private slot as a test, and a slot with the _data suffix supplies the rows for
// the one it is named after.
class TestDevTrace : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void timeOfDay();
    void maskZeroStops();
    void oneChain();
    void timeoutPollsAgain();
    void lateReplyDrained();
    void linkLoss_data();
    void linkLoss();
};

void TestDevTrace::records_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("rds");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("record");   // empty: none

    // A record starts with eight bytes: seconds since midnight, then the microseconds within that
    // second, here 250 ms as 250000.
    const QByteArray stamp = u32(StampSeconds) + u32(250000);
    const QByteArray payload = QByteArray::fromHex("0102030405060708090A");
    // The channel word arrives high byte first (0003) but is stored in host order by u16(3). Mask
    // 0x08 is bit 3, and two channel bytes plus ten of payload make the 12.
    QTest::newRow("channel 3, RdS 12") << 0x08 << QByteArray::fromHex("0003") + payload << -1 << -1
                                       << stamp + u16(3) + payload;
    QTest::newRow("channel 0, no payload") << 0x0F << QByteArray::fromHex("0000") << -1 << -1 << stamp + u16(0);
    QTest::newRow("odd payload as received") << 0x04 << QByteArray::fromHex("0002ABCDEF") << -1 << -1
                                             << stamp + u16(2) + QByteArray::fromHex("ABCDEF");
    // The reply claims 300 bytes but carries 12. The record must hold just the ten payload bytes
    // that came.
    QTest::newRow("RdS beyond the data") << 0x02 << QByteArray::fromHex("0001") + payload << 300 << -1
                                         << stamp + u16(1) + payload;
    QTest::newRow("channel bit clear") << 0x08 << QByteArray::fromHex("0001") + payload << -1 << -1 << QByteArray();
    // The mask has eight bits, so channel 0x10 has none, and even 0xFF must not let it through.
    QTest::newRow("channel 16") << 0xFF << QByteArray::fromHex("0010") + payload << -1 << -1 << QByteArray();
    QTest::newRow("RdS 0") << 0x01 << QByteArray::fromHex("0000") + payload << 0 << -1 << QByteArray();
    // A single byte cannot hold the two-byte channel word, so no record may result.
    QTest::newRow("RdS 1") << 0x01 << QByteArray::fromHex("00") << -1 << -1 << QByteArray();
    QTest::newRow("a late reply of unit 4") << 0x01 << QByteArray::fromHex("0000") + payload << -1 << 4
                                            << QByteArray();
}

void TestDevTrace::records()
{
    QFETCH(int, mask);
    QFETCH(QByteArray, wire);
    QFETCH(int, rds);
    QFETCH(int, id);
    QFETCH(QByteArray, record);
    TraceRig r;
    r.trace.queueReply(wire, rds, id);
    r.trace.queueRecord(0, QByteArray::fromHex("EE"));
    // Bit 0 is forced on so that the closing EE record on channel 0 gets through whatever the
    // row's mask: 0x08 becomes 0x09, which still leaves channel 1 off.
    r.rig.link.traceChs(uchar(mask | 1));
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.polls() >= 3, Generous);
    r.rig.link.traceChs(0);
    // The FIFO is read only after the link is idle, so no record can still be on its way.
    QVERIFY(r.rig.probe.waitIdle());

    QList<QByteArray> expected;
    if (!record.isEmpty())
        expected << record;
    // The next record shows that polling went on.
    expected << u32(StampSeconds) + u32(250000) + u16(0) + QByteArray::fromHex("EE");
    QCOMPARE(r.records(), expected);
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevTrace::timeOfDay()
{
    // Runs on the link's default clock, so the stamp is checked against the system time taken
    // before and after.
    TraceRig r(false);
    const QTime before = QTime::currentTime();
    r.trace.queueRecord(1, QByteArray::fromHex("0102"));
    r.rig.link.traceChs(0x02);
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.polls() >= 1 && r.trace.pending() == 0, Generous);
    r.rig.link.traceChs(0);
    QVERIFY(r.rig.probe.waitIdle());
    const QTime after = QTime::currentTime();
    // Past midnight the seconds start again from 0 and the range check below would mean nothing.
    if (after < before)
        QSKIP("midnight passed");

    const QList<QByteArray> recs = r.records();
    QCOMPARE(recs.size(), 1);
    quint32 secs, us;
    std::memcpy(&secs, recs[0].constData(), 4);
    std::memcpy(&us, recs[0].constData() + 4, 4);
    QVERIFY(secs >= quint32(before.msecsSinceStartOfDay() / 1000));
    QVERIFY(secs <= quint32(after.msecsSinceStartOfDay() / 1000));
    QVERIFY(us < 1000000);
    // The time has millisecond resolution, so the microseconds must be a multiple of 1000.
    QCOMPARE(us % 1000, 0u);
}

void TestDevTrace::maskZeroStops()
{
    TraceRig r;
    r.rig.link.traceChs(0x05);
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.polls() >= 2, Generous);
    r.rig.link.traceChs(0);
    // The thread ends: no poll re-posts itself.
    QVERIFY(r.rig.probe.waitIdle());
    QCOMPARE(r.trace.selects(), (QList<quint8>{0x05, 0x00}));
    const QStringList sent = r.sent();
    QCOMPARE(sent.first(), QStringLiteral("10.0.5"));
    QCOMPARE(sent.last(), QStringLiteral("10.0.0"));
    QCOMPARE(sent.count("10.0.0"), 1);
    // Everything between the first select and the final 10.0.0 must be a poll: of four commands,
    // the middle two are both 10.1.0.
    QVERIFY(sent.mid(1, sent.size() - 2).count("10.1.0") == sent.size() - 2);
}

void TestDevTrace::oneChain()
{
    TraceRig r;
    r.rig.link.traceChs(0x01);
    r.rig.link.traceChs(0x03);
    r.rig.link.traceChs(0x07);
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.selects().size() == 3 && r.trace.polls() >= 1, Generous);
    // While a report holds the link, every poll chain has one request
    // queued; they all run before the next report.
    r.rig.ctl.addFault(TSimFault::make(TSimFault::Gate, 4, 2));
    r.rig.link.reqReportNet();
    QVERIFY(r.rig.ctl.waitGated(Generous));
    r.rig.link.reqReportNet();
    r.rig.ctl.release();
    QTRY_VERIFY_WITH_TIMEOUT(r.rig.ctl.count(4, 2) == 2, Generous);
    r.rig.link.traceChs(0);
    QVERIFY(r.rig.probe.waitIdle());

    const QStringList sent = r.sent();
    const int first = sent.indexOf("4.2.0");
    const int second = sent.indexOf("4.2.0", first + 1);
    // With the reports at positions 5 and 7, mid(6, 1) is the single poll between them. A chain
    // started by each of the three selects would show three polls here.
    QCOMPARE(sent.mid(first + 1, second - first - 1), QStringList{"10.1.0"});
}

void TestDevTrace::timeoutPollsAgain()
{
    TraceRig r;
    r.rig.ctl.addFault(TSimFault::make(TSimFault::ReadTimeout, 10, 1));
    TSimFault empty = TSimFault::make(TSimFault::ReplyBytes, 10, 1, 0);
    // Leaves the first poll to the timeout above, so the empty reply falls on a later one.
    empty.skip = 1;
    r.rig.ctl.addFault(empty);
    r.trace.setIdleEmpty(true);
    r.rig.link.traceChs(0x01);
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.polls() >= 4, Generous);
    r.rig.link.traceChs(0);
    QVERIFY(r.rig.probe.waitIdle());
    // Neither the timeout nor the empty reply may change the link state or log a line.
    QCOMPARE(r.rig.probe.states(), QList<bool>());
    QCOMPARE(r.rig.probe.lines(), QStringList());
}

void TestDevTrace::lateReplyDrained()
{
    // The first poll's reply comes after its 100 ms read: were it left on
    // the endpoint, every later command would read its predecessor's reply.
    TraceRig r;
    r.trace.setIdleEmpty(true);
    r.trace.queueRecord(2, QByteArray::fromHex("A1A2A3A4"));
    r.rig.ctl.addFault(TSimFault::make(TSimFault::LateReply, 10, 1));
    r.rig.link.traceChs(0x04);
    QTRY_VERIFY_WITH_TIMEOUT(r.trace.polls() >= 1, Generous);
    // This is the command that would read the stale trace reply if it had not been drained. Its
    // data must then turn up in the Net FIFO.
    r.rig.link.reqReportNet();
    r.rig.link.traceChs(0);
    QVERIFY(r.rig.probe.waitIdle());     // polling has stopped

    QCOMPARE(r.trace.selects(), (QList<quint8>{0x04, 0}));
    QByteArray net(2048, '\0');
    quint16 len = quint16(net.size());
    QVERIFY(r.rig.bank[TDevFifoBank::Net]->Get(net.data(), &len));
    // Header, channel word and four bytes dropped, once; the link stays up.
    QCOMPARE(r.rig.probe.lines(), QStringList{QString::fromUtf8("Сброшен запоздалый ответ контроллера: 14 байт")});
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevTrace::linkLoss_data()
{
    QTest::addColumn<TSimFault>("failure");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");

    const TSimFault io = TSimFault::make(TSimFault::ReadError, 10, 1, -5);
    const TSimFault gone = TSimFault::make(TSimFault::ReadError, 10, 1, -19);
    // Still on the bus: connected again by the link's own check, the trace
    // polling stays stopped.
    QTest::newRow("read I/O error") << io << 1 << QStringList{Lost, Connected};
    // Same fault as the row above, but in mode 10 the trace error itself is logged ahead of the
    // loss.
    QTest::newRow("read I/O error, service 10") << io << 10
                                                << QStringList{"Ошибка трассировки =-5", Lost, Connected};
    QTest::newRow("read, no device, service 10") << gone << 10
                                                 << QStringList{"Ошибка трассировки =-19", Lost, Connected};
    QTest::newRow("poll write fails") << TSimFault::make(TSimFault::WriteError, 10, 1, -5) << 10
                                      << QStringList{"Ошибка передачи команды: 0 ошибка=-5", Lost, Connected};
    // Here the device has left the bus, so no reconnection follows and Lost is the last line.
    TSimFault unplug = TSimFault::make(TSimFault::UnplugAfterWrite, 10, 1);
    QTest::newRow("unplugged") << unplug << 10 << QStringList{"Ошибка трассировки =-19", Lost};
}

void TestDevTrace::linkLoss()
{
    QFETCH(TSimFault, failure);
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    TraceRig r;
    r.rig.link.setMode(quint8(mode));
    // Idle polls answered at once, so that the failing one has a reply.
    r.trace.setIdleEmpty(true);
    // The first poll succeeds and the second fails, so the loss hits a chain already running.
    failure.skip = 1;
    r.rig.ctl.addFault(failure);
    r.rig.link.traceChs(0x01);
    // No traceChs(0) is sent: the link goes idle only if the loss itself ended the polling.
    QVERIFY(r.rig.probe.waitIdle());
    QCOMPARE(r.rig.probe.lines(), lines);
    // The states follow from the last line: Lost means down only, Connected means down and then
    // up.
    QCOMPARE(r.rig.probe.states(), lines.last() == Lost ? QList<bool>{false} : (QList<bool>{false, true}));
    // A third poll would mean that tracing resumed after the reconnection.
    QVERIFY(r.trace.polls() <= 2);
}

QTEST_MAIN(TestDevTrace)
#include "tst_devtrace.moc"
