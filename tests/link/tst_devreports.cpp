// Controller status reports through the USB link: the records put into the
// controller FIFO bank and the reset chains.
#include <QtTest>
#include <cstring>

#include "support/TLinkRig.h"
#include "support/TSimReports.h"

using P = TSimController::Personality;
// QTest::addColumn and QFETCH carry the enum through QVariant, which needs this declaration. It
// has to stand at global scope and ahead of the first use as a column type.
Q_DECLARE_METATYPE(TSimController::Personality)
Q_DECLARE_METATYPE(TSimFault)

namespace {
const QString Lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");

QByteArray pattern(int n, int seed)
{
    return TSimReports::pattern(n, seed);
}

// Big-endian words as the record holds them: host order, an odd last byte
// as received.
QByteArray host(const QByteArray &wire)
{
    QByteArray b = wire;
    // Stopping at i + 1 < size leaves an odd last byte alone: 11 22 33 becomes 22 11 33.
    for (int i = 0; i + 1 < b.size(); i += 2)
        std::swap(b.data()[i], b.data()[i + 1]);
    return b;
}

QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}

QByteArray word(quint16 v)
{
    // Copies the value as it lies in memory, which is how the records hold their words; on a
    // little-endian host word(0x0401) is 01 04.
    return QByteArray(reinterpret_cast<const char *>(&v), 2);
}

// A connected controller with scripted reports and every report FIFO running.
struct ReportRig
{
    // A transferSize of 0 keeps the controller's default. Another size is set before the connect,
    // so the link meets it from its first transfer. Log and events are cleared last, leaving only
    // what the test's own requests cause.
    explicit ReportRig(P p = P::Nt, quint16 transferSize = 0) : rig(p)
    {
        if (transferSize)
            rig.ctl.setTransferSize(transferSize);
        for (int i = TDevFifoBank::General; i < TDevFifoBank::Count; ++i)
            rig.bank[i]->Run(true);
        rig.connect();
        rig.ctl.clearLog();
        rig.probe.events.clear();
    }

    // The identity header as the link holds it: the controller's, without
    // MCU bytes on an LT controller.
    QByteArray ident() const
    {
        const TDevIdent id = rig.ctl.identity();
        QByteArray b(reinterpret_cast<const char *>(&id), int(sizeof id));
        // Bit 0 of model is clear on an LT controller. Bytes 14 to 27, the second half of the
        // 28-byte header, must then be zero in the record even though the simulated controller has
        // values there.
        if (!(id.model & 1))
            b.replace(14, 14, zeros(14));
        return b;
    }

    QList<QByteArray> records(int fifo)
    {
        QList<QByteArray> out;
        QByteArray buf(4096, '\0');
        quint16 len = quint16(buf.size());
        // Get takes the room in buf through len and returns the record's length in it, so len is
        // set back before each call. The records are removed, so a second call on the same FIFO
        // does not see them again.
        while (rig.bank[fifo]->Get(buf.data(), &len)) {
            out << buf.left(len);
            len = quint16(buf.size());
        }
        return out;
    }

    QStringList sent() const
    {
        QStringList out;
        // Each command becomes Id.Op.Ch in the order the controller received it; "7.2.1" is Id 7,
        // Op 2, channel 1.
        for (const TSimCommand &c : rig.ctl.commands())
            out << QStringLiteral("%1.%2.%3").arg(c.Id).arg(c.Op).arg(c.Ch);
        return out;
    }

    bool idle() { return rig.probe.waitIdle(); }

    // Must stay ahead of reports, which is constructed on rig.ctl.
    TLinkRig rig;
    TSimReports reports{rig.ctl};
};

// rds and ch go into the reply's header independently of the data, so a test can claim a wrong
// length or answer for another channel. Left at -1 they stand for the data's size and the channel
// asked for.
TSimReports::Reply reply(const QByteArray &data, int rds = -1, int ch = -1)
{
    TSimReports::Reply r;
    r.data = data;
    r.rds = rds;
    r.ch = ch;
    return r;
}
}

class TestDevReports : public QObject
{
    Q_OBJECT

private slots:
    void general_data();
    void general();
    void port_data();
    void port();
    void net_data();
    void net();
    void netChannel_data();
    void netChannel();
    void resets_data();
    void resets();
    void transportErrorTakesLinkDown();
    void nothingWithoutDevice();
    void foreignSelectorsIgnored();
};

void TestDevReports::general_data()
{
    QTest::addColumn<P>("personality");
    QTest::addColumn<QList<int>>("sizes");   // reply bytes of (0,5), (6,2), (1,3); -1: not asked
    QTest::addColumn<QList<int>>("rds");     // RdS fields, -1: the size
    QTest::addColumn<QList<int>>("taken");

    const QList<int> none{-1, -1, -1};
    QTest::newRow("nt full") << P::Nt << QList<int>{16, 32, 28} << none << QList<int>{16, 32, 28};
    // Empty replies still give one record of full size, with zeros in the place of each part. The
    // port and network reports below make no record in that case.
    QTest::newRow("nt empty replies") << P::Nt << QList<int>{0, 0, 0} << none << QList<int>{0, 0, 0};
    QTest::newRow("nt one byte each") << P::Nt << QList<int>{1, 1, 1} << none << QList<int>{1, 1, 1};
    // An oversized part is cut to its maximum, 18 to 16, 40 to 32 and 30 to 28, and the record is
    // still made.
    QTest::newRow("nt above the maximum") << P::Nt << QList<int>{18, 40, 30} << none << QList<int>{16, 32, 28};
    // What is taken is the smallest of the claimed length, the bytes that arrived and the part's
    // maximum: min(400, 10, 28) = 10.
    QTest::newRow("nt RdS beyond the data") << P::Nt << QList<int>{16, 32, 10} << QList<int>{-1, -1, 400}
                                           << QList<int>{16, 32, 10};
    QTest::newRow("nt RdS 0 with data") << P::Nt << QList<int>{16, 32, 28} << QList<int>{-1, 0, -1}
                                       << QList<int>{16, 0, 28};
    QTest::newRow("lt full") << P::Lt << QList<int>{8, -1, 28} << none << QList<int>{8, -1, 28};
    // The LT limit for the first part is 8 bytes, not 16, so 16 is cut to 8; the last part stays
    // at 28.
    QTest::newRow("lt above the maximum") << P::Lt << QList<int>{16, -1, 40} << none << QList<int>{8, -1, 28};
    QTest::newRow("lt empty") << P::Lt << QList<int>{0, -1, 0} << none << QList<int>{0, -1, 0};
}

void TestDevReports::general()
{
    QFETCH(P, personality);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, rds);
    QFETCH(QList<int>, taken);
    ReportRig r(personality);
    const quint16 ids[3] = {0, 6, 1};
    const quint8 ops[3] = {5, 2, 3};
    // Where each part begins, by personality and part. After the 28-byte identity, NT has 16, 32
    // and 28 bytes at 28, 44 and 76, ending at 104; LT has 8 and 28 at 28 and 36, ending at 64.
    // The -1 is not reached, because the LT rows skip the second part.
    const int offsets[2][3] = {{28, -1, 36}, {28, 44, 76}};
    const bool nt = personality == P::Nt;
    // Zeros go in first, so bytes that a short reply does not cover are checked as well: they must
    // be zero.
    QByteArray expected = r.ident() + zeros(nt ? 76 : 36);
    for (int i = 0; i < 3; ++i) {
        if (sizes[i] < 0)
            continue;
        const QByteArray wire = pattern(sizes[i], 0x11 * (i + 1));
        r.reports.script(ids[i], ops[i], reply(wire, rds[i]));
        // The replacement is exactly as long as the bytes it covers, so the parts behind it keep
        // their offsets.
        expected.replace(offsets[nt][i], taken[i], host(wire.left(taken[i])));
    }
    r.rig.link.reqReportGeneral();
    QVERIFY(r.idle());

    const QList<QByteArray> recs = r.records(TDevFifoBank::General);
    QCOMPARE(recs.size(), 1);
    QCOMPARE(recs.first().size(), nt ? 104 : 64);
    QCOMPARE(recs.first().toHex(), expected.toHex());
    const QStringList sent = nt ? QStringList{"0.5.0", "6.2.0", "1.3.0"} : QStringList{"0.5.0", "1.3.0"};
    QCOMPARE(r.sent(), sent);
}

void TestDevReports::port_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("rds");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("taken");   // -1: no record

    QTest::newRow("port 0 full") << 0 << 516 << -1 << -1 << 516;
    QTest::newRow("port 1 full") << 1 << 516 << -1 << -1 << 516;
    QTest::newRow("one byte") << 0 << 1 << -1 << -1 << 1;
    QTest::newRow("odd size") << 1 << 101 << -1 << -1 << 101;
    QTest::newRow("empty") << 0 << 0 << -1 << -1 << -1;
    // The claimed length alone decides here: 517 is over the limit of 516, so the whole reply is
    // refused although only 504 bytes came. The general report would cut it instead.
    QTest::newRow("above the maximum") << 0 << 504 << 517 << -1 << -1;
    QTest::newRow("RdS 0xFFFF") << 1 << 504 << 0xFFFF << -1 << -1;
    // Port 0 is asked and the reply names channel 1. It must reach neither port's FIFO.
    QTest::newRow("wrong channel echo") << 0 << 516 << -1 << 1 << -1;
    // 516 is an allowed claim, so the record is made from the 100 bytes that did arrive and the
    // remaining 416 are zero.
    QTest::newRow("RdS beyond the data") << 1 << 100 << 516 << -1 << 100;
}

void TestDevReports::port()
{
    QFETCH(int, port);
    QFETCH(int, size);
    QFETCH(int, rds);
    QFETCH(int, ch);
    QFETCH(int, taken);
    ReportRig r(P::Nt, 1536);
    const QByteArray wire = pattern(size, 0x40);
    r.reports.script(7, 2, reply(wire, rds, ch));
    r.rig.link.reqReportPort(uchar(port));
    QVERIFY(r.idle());

    QCOMPARE(r.sent(), QStringList{QStringLiteral("7.2.%1").arg(port)});
    const QList<QByteArray> recs = r.records(TDevFifoBank::Port0 + port);
    // Port0 + 1 - port is the other port's FIFO, which has to stay empty in every row.
    QCOMPARE(r.records(TDevFifoBank::Port0 + 1 - port).size(), 0);
    if (taken < 0) {
        QCOMPARE(recs.size(), 0);
        return;
    }
    QCOMPARE(recs.size(), 1);
    // A port record has a fixed size, 28 bytes of identity and 516 of data, whatever the reply's
    // length.
    const QByteArray expected = r.ident() + host(wire.left(taken)) + zeros(516 - taken);
    QCOMPARE(recs.first().toHex(), expected.toHex());
}

void TestDevReports::net_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("rds");
    QTest::addColumn<int>("taken");

    QTest::newRow("one byte") << 1 << -1 << 1;
    QTest::newRow("200 bytes") << 200 << -1 << 200;
    // The test sets a transfer size of 1536; less the 8-byte command header that leaves 1528 bytes
    // of data.
    QTest::newRow("a full command buffer") << 1528 << -1 << 1528;
    // A claim of 2000 is still accepted and limited to the 1528 bytes present, while 2001 in the
    // next row is refused outright.
    QTest::newRow("RdS 2000, the buffer full") << 1528 << 2000 << 1528;
    QTest::newRow("above the maximum") << 1528 << 2001 << -1;
    QTest::newRow("empty") << 0 << -1 << -1;
}

void TestDevReports::net()
{
    QFETCH(int, size);
    QFETCH(int, rds);
    QFETCH(int, taken);
    ReportRig r(P::Nt, 1536);
    const QByteArray wire = pattern(size, 0x50);
    r.reports.script(4, 2, reply(wire, rds));
    r.rig.link.reqReportNet();
    QVERIFY(r.idle());

    QCOMPARE(r.sent(), QStringList{"4.2.0"});
    const QList<QByteArray> recs = r.records(TDevFifoBank::Net);
    if (taken < 0) {
        QCOMPARE(recs.size(), 0);
        return;
    }
    QCOMPARE(recs.size(), 1);
    // Two words in host order come before the data, and nothing is padded, so the record's size
    // follows the reply: 200 bytes give a record of 204.
    QCOMPARE(recs.first().toHex(), (word(0x0401) + word(4) + host(wire.left(taken))).toHex());
}

void TestDevReports::netChannel_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<QList<int>>("sizes");    // of (4,4,c) and (9,2,c)
    QTest::addColumn<QList<int>>("echoes");   // Ch echoed, -1: c
    QTest::addColumn<QList<int>>("units");    // records expected

    QTest::newRow("both") << 0 << QList<int>{100, 60} << QList<int>{-1, -1} << QList<int>{4, 9};
    QTest::newRow("channel 7, maximum sizes") << 7 << QList<int>{1000, 1000} << QList<int>{-1, -1}
                                              << QList<int>{4, 9};
    QTest::newRow("one byte each") << 3 << QList<int>{1, 1} << QList<int>{-1, -1} << QList<int>{4, 9};
    // The limit is 1000 bytes for each part. A part that is too long, empty or for another channel
    // loses only its own record; the other part is still stored.
    QTest::newRow("network part above the maximum") << 2 << QList<int>{1001, 60} << QList<int>{-1, -1}
                                                    << QList<int>{9};
    QTest::newRow("jitter part empty") << 2 << QList<int>{100, 0} << QList<int>{-1, -1} << QList<int>{4};
    QTest::newRow("network part for another channel") << 5 << QList<int>{100, 60} << QList<int>{4, -1}
                                                      << QList<int>{9};
    QTest::newRow("jitter part for another channel") << 5 << QList<int>{100, 60} << QList<int>{-1, 6}
                                                     << QList<int>{4};
}

void TestDevReports::netChannel()
{
    QFETCH(int, ch);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<int>, echoes);
    QFETCH(QList<int>, units);
    ReportRig r(P::Nt, 1536);
    const QByteArray net = pattern(sizes[0], 0x60);
    const QByteArray jitter = pattern(sizes[1], 0x70);
    r.reports.script(4, 4, reply(net, -1, echoes[0]));
    r.reports.script(9, 2, reply(jitter, -1, echoes[1]));
    r.rig.link.reqReportNetCh(uchar(ch));
    QVERIFY(r.idle());

    // Both commands go out even when the first reply is unusable. The reset of the same channel
    // behaves differently and stops after a failed first command.
    QCOMPARE(r.sent(), (QStringList{QStringLiteral("4.4.%1").arg(ch), QStringLiteral("9.2.%1").arg(ch)}));
    QList<QByteArray> expected;
    // Both parts share the channel's FIFO. The leading word, 4 or 9, tells them apart, and the
    // network part comes first.
    for (int unit : units)
        expected << word(quint16(unit)) + host(unit == 4 ? net : jitter);
    QCOMPARE(r.records(TDevFifoBank::NetCh0 + ch), expected);
    for (int other = 0; other < 8; ++other)
        if (other != ch)
            QCOMPARE(r.records(TDevFifoBank::NetCh0 + other).size(), 0);
}

void TestDevReports::resets_data()
{
    QTest::addColumn<P>("personality");
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("failId");     // the command answered with a wrong Op
    QTest::addColumn<int>("failOp");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("general nt") << P::Nt << "general" << -1 << -1 << QStringList{"0.4.0", "6.1.0", "1.2.0"};
    // The LT general report does not ask unit 6, but the reset still sends 6.1.0.
    QTest::newRow("general lt keeps unit 6") << P::Lt << "general" << -1 << -1
                                             << QStringList{"0.4.0", "6.1.0", "1.2.0"};
    QTest::newRow("general, first fails") << P::Nt << "general" << 0 << 4 << QStringList{"0.4.0"};
    // The chain goes on only after a good reply: with 6.1.0 refused, 1.2.0 is not sent.
    QTest::newRow("general, second fails") << P::Lt << "general" << 6 << 1 << QStringList{"0.4.0", "6.1.0"};
    QTest::newRow("port 1") << P::Nt << "port" << -1 << -1 << QStringList{"7.1.1"};
    QTest::newRow("network") << P::Nt << "net" << -1 << -1 << QStringList{"4.1.0"};
    QTest::newRow("network channel 3") << P::Nt << "netch" << -1 << -1 << QStringList{"4.3.3", "9.1.3"};
    QTest::newRow("network channel 3, first fails") << P::Nt << "netch" << 4 << 3 << QStringList{"4.3.3"};
}

void TestDevReports::resets()
{
    QFETCH(P, personality);
    QFETCH(QString, which);
    QFETCH(int, failId);
    QFETCH(int, failOp);
    QFETCH(QStringList, sent);
    ReportRig r(personality);
    // A failId of -1 means that no fault is set and the whole chain runs.
    if (failId >= 0)
        r.rig.ctl.addFault(TSimFault::make(TSimFault::WrongOp, failId, failOp, 0x55));
    if (which == "general")
        r.rig.link.rstReportGeneral();
    else if (which == "port")
        r.rig.link.rstReportPort(1);
    else if (which == "net")
        r.rig.link.rstReportNet();
    else
        r.rig.link.rstReportNetCh(3);
    QVERIFY(r.idle());
    QCOMPARE(r.sent(), sent);
    // A refused reset leaves the link up.
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevReports::transportErrorTakesLinkDown()
{
    ReportRig r;
    r.rig.ctl.addFault(TSimFault::make(TSimFault::ReadError, 7, 2, -5));
    r.rig.link.reqReportPort(0);
    r.rig.link.reqReportPort(0);
    QVERIFY(r.idle());
    QCOMPARE(r.records(TDevFifoBank::Port0).size(), 0);
    // Down, then up again by the link's own check, posted behind the
    // second request: that one finds no device and sends nothing.
    QCOMPARE(r.rig.probe.states(), (QList<bool>{false, true}));
    QVERIFY(r.rig.probe.lines().contains(Lost));
    // Exactly one 7.2.0 appears before 0.2.0, the first command of the link's check, so the second
    // request sent nothing. Only two entries are compared because connecting may send more after
    // them.
    QCOMPARE(r.sent().mid(0, 2), (QStringList{"7.2.0", "0.2.0"}));
}

void TestDevReports::nothingWithoutDevice()
{
    TLinkRig rig(P::Nt, false);
    for (int i = 0; i < TDevFifoBank::Count; ++i)
        rig.bank[i]->Run(true);
    // With no controller plugged in, this only lets the link make its search. The bus calls of
    // that search are cleared next, so any call left at the end comes from the requests
    // themselves.
    QVERIFY(rig.connect());
    TSimUsb::bus().clearCalls();
    rig.link.reqReportGeneral();
    rig.link.rstReportGeneral();
    rig.link.reqReportPort(0);
    rig.link.rstReportPort(1);
    rig.link.reqReportNet();
    rig.link.rstReportNet();
    rig.link.reqReportNetCh(2);
    rig.link.rstReportNetCh(2);
    rig.link.traceChs(1);
    rig.link.runMonitor(0, true);
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(TSimUsb::bus().calls(), QStringList());
    QCOMPARE(rig.probe.lines(), QStringList());
}

void TestDevReports::foreignSelectorsIgnored()
{
    ReportRig r(P::Nt, 1536);
    // 2, 8 and 4 are the first values past the ports 0..1, network channels 0..7 and monitor
    // channels 0..3; 200 and 255 try the upper end of the byte.
    r.rig.link.reqReportPort(2);
    r.rig.link.rstReportPort(200);
    r.rig.link.reqReportNetCh(8);
    r.rig.link.rstReportNetCh(255);
    r.rig.link.runMonitor(4, true);
    // A valid request comes last. Requests run in order, so once its command is seen the ignored
    // ones have been passed over, and the link still works after them.
    r.rig.link.reqReportPort(1);
    QVERIFY(r.idle());
    QCOMPARE(r.sent(), QStringList{"7.2.1"});
    QCOMPARE(r.records(TDevFifoBank::Port0 + 1).size(), 1);
}

QTEST_MAIN(TestDevReports)
#include "tst_devreports.moc"
