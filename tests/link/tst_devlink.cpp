// The USB link against the simulated controller: connect, identification,
// link checks and transport errors.
#include <QtTest>
#include <cstring>

#include "support/TLinkRig.h"

using P = TSimController::Personality;
Q_DECLARE_METATYPE(TSimController::Personality)
Q_DECLARE_METATYPE(TSimFault)

namespace {
const QString Connected = QString::fromUtf8("Контроллер VELT K-516A подключен к шине USB");
const QString Lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");
// The link check's line ends "K-516" with a Cyrillic capital A.
const QString Gone = QString::fromUtf8("Контроллер VELT K-516\u0410 отключен от шины USB");
const QString IdError = QString::fromUtf8("Ошибка приема идентификатора устройства");
const QString InitError = QString::fromUtf8("Ошибка инициализации соединения");
const QString DspError = QString::fromUtf8("Ошибка, версия ПО DSP не поддерживается");
const QString McuError = QString::fromUtf8("Ошибка, версия ПО MCU не поддерживается");

QString commandErrorLine(int n, int e)
{
    return QString::fromUtf8("Ошибка передачи команды: %1 ошибка=%2").arg(n).arg(e);
}

QByteArray bytesOf(const TDevIdent &id)
{
    return QByteArray(reinterpret_cast<const char *>(&id), int(sizeof id));
}

// "Id.Op" of every command the controller received.
QStringList ops(const TSimController &c)
{
    QStringList out;
    for (const TSimCommand &cmd : c.commands())
        out << QStringLiteral("%1.%2").arg(cmd.Id).arg(cmd.Op);
    return out;
}

TSimFault fault(TSimFault::Kind k, int id, int op, int v = 0)
{
    return TSimFault::make(k, id, op, v);
}

// Takes every record waiting in a FIFO; their number.
int records(TFifo *f)
{
    int n = 0;
    quint8 buf[2048];
    for (quint16 len = sizeof buf; f->Get(buf, &len); len = sizeof buf)
        ++n;
    return n;
}

TSimFault replyData(int id, int op, const QByteArray &data)
{
    TSimFault f = TSimFault::make(TSimFault::ReplyData, id, op);
    f.data = data;
    return f;
}
}

class TestDevLink : public QObject
{
    Q_OBJECT
private slots:
    void connects_data();
    void connects();
    void wrongProduct_data();
    void wrongProduct();
    void foreignDevicesSkipped();
    void refused_data();
    void refused();
    void sizeQuery_data();
    void sizeQuery();
    void versions_data();
    void versions();
    void ltNeverAskedForMcu();
    void modesSkipIdentification_data();
    void modesSkipIdentification();
    void unplugThenLinkCheck();
    void reenumerated_data();
    void reenumerated();
    void transientReportTimeout();
    void postsDuringSilentLinkCheck();
    void emptyReplyIsAnError();
    void replyMismatch_data();
    void replyMismatch();
    void transportError_data();
    void transportError();
    void nothingSentWithoutDevice();
};

void TestDevLink::connects_data()
{
    QTest::addColumn<TSimController::Personality>("personality");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("LT") << P::Lt << QStringList{"0.2", "0.0", "0.3"};
    QTest::newRow("NT") << P::Nt << QStringList{"0.2", "0.0", "0.3", "6.0"};
    // Model code 0 has the LT edition bit: no MCU data asked.
    QTest::newRow("upgrade mode") << P::Upgrade << QStringList{"0.2", "0.0", "0.3"};
}

void TestDevLink::connects()
{
    QFETCH(TSimController::Personality, personality);
    QFETCH(QStringList, commands);
    TLinkRig rig(personality);
    QVERIFY(rig.connect());

    QCOMPARE(rig.probe.lines(), QStringList{Connected});
    QCOMPARE(rig.probe.states(), QList<bool>{true});
    QCOMPARE(ops(rig.ctl), commands);

    // The size query: Id 0, Op 2, one big-endian word 1536.
    const TSimCommand query = rig.ctl.commands().first();
    QCOMPARE(int(query.WdS), 2);
    QCOMPARE(query.data, QByteArray::fromHex("0600"));

    TDevIdent want = rig.ctl.identity();
    if (personality != P::Nt)
        std::memset(reinterpret_cast<quint8 *>(&want) + 14, 0, 14);
    QCOMPARE(bytesOf(rig.link.ident()), bytesOf(want));

    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
}

void TestDevLink::wrongProduct_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("readResult");
    QTest::newRow("other model") << QByteArray("VELT K-516B") << 0;
    QTest::newRow("lower case") << QByteArray("velt k-516a") << 0;
    QTest::newRow("prefix only") << QByteArray("VELT K-516") << 0;
    QTest::newRow("longer than the buffer") << QByteArray("VELT K-516A EXTENDED") << 0;
    QTest::newRow("string unreadable") << QByteArray("VELT K-516A") << -32;
}

void TestDevLink::wrongProduct()
{
    QFETCH(QByteArray, name);
    QFETCH(int, readResult);
    TLinkRig rig;
    rig.ctl.setProduct(name);
    rig.ctl.setProductResult(readResult);
    QVERIFY(rig.connect());

    QCOMPARE(rig.probe.lines(), QStringList());
    QCOMPARE(rig.probe.states(), QList<bool>());
    QCOMPARE(ops(rig.ctl), QStringList{"0.2"});   // sized, not identified
    QCOMPARE(TSimUsb::bus().openHandles(), 1);     // stays open, unannounced

    // The state report does not call an unannounced device connected; a
    // link check that still finds it changes nothing.
    rig.link.reqConn();
    rig.link.reqLink();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), QList<bool>{false});
    QCOMPARE(rig.probe.lines(), QStringList());
    QCOMPARE(TSimUsb::bus().openHandles(), 1);
}

void TestDevLink::foreignDevicesSkipped()
{
    TLinkRig rig(P::Nt, false);
    TSimUsb::bus().plugForeign(0x0451, 0x9002);
    TSimUsb::bus().plugForeign(0x1234, 0x9001);
    TSimUsb::bus().plugForeign(0x0451, 0x9002);
    TSimUsb::bus().plug(&rig.ctl);
    QVERIFY(rig.connect());
    QCOMPARE(rig.probe.lines(), QStringList{Connected});
    QCOMPARE(TSimUsb::bus().callCount("usb_open"), 1);
}

void TestDevLink::refused_data()
{
    QTest::addColumn<TSimController::Personality>("personality");
    QTest::addColumn<int>("configResult");  // 0: the personality's own
    QTest::addColumn<int>("claimResult");
    QTest::addColumn<QString>("line");
    QTest::newRow("configuration busy") << P::Nt << -16 << 0
        << QString::fromUtf8("Конфигурация контроллера не доступна, Error=-16");
    QTest::newRow("configuration gone") << P::Nt << -19 << 0
        << QString::fromUtf8("Конфигурация контроллера не доступна, Error=-19");
    QTest::newRow("interface busy") << P::Nt << 0 << -16 << QString::fromUtf8("Интерфейс контроллера не доступен");
    // A DSP without firmware offers only the boot configuration.
    QTest::newRow("boot ROM") << P::BootRom << 0 << 0
        << QString::fromUtf8("Конфигурация контроллера не доступна, Error=-22");
}

void TestDevLink::refused()
{
    QFETCH(TSimController::Personality, personality);
    QFETCH(int, configResult);
    QFETCH(int, claimResult);
    QFETCH(QString, line);
    TLinkRig rig(personality);
    if (configResult)
        rig.ctl.setConfigResult(2, configResult);
    rig.ctl.setClaimResult(claimResult);
    QVERIFY(rig.connect());

    QCOMPARE(rig.probe.lines(), QStringList{line});
    QCOMPARE(rig.probe.states(), QList<bool>());
    QCOMPARE(TSimUsb::bus().openHandles(), 0);
    QCOMPARE(TSimUsb::bus().callCount("usb_bulk"), 0);
    QVERIFY(TSimUsb::bus().calls().contains("usb_set_configuration 2"));
}

void TestDevLink::sizeQuery_data()
{
    QTest::addColumn<TSimFault>("f");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<bool>>("states");
    QTest::addColumn<bool>("open");

    // The error number comes from the size query still in the buffer in
    // wire order: 00 00 02 00 00 02 00 02 gives 512.
    // A transport error takes the link down; the link's own check after
    // the loss finds the controller still there and connects it again.
    QTest::newRow("write error") << fault(TSimFault::WriteError, 0, 2, -5)
        << QStringList{commandErrorLine(512, -5), Lost, Connected} << QList<bool>{false, true} << true;
    QTest::newRow("read error, device gone") << fault(TSimFault::ReadError, 0, 2, -19)
        << QStringList{commandErrorLine(512, -19), Lost, Connected} << QList<bool>{false, true} << true;
    QTest::newRow("read timed out") << fault(TSimFault::ReadError, 0, 2, -110)
        << QStringList{commandErrorLine(512, -110), Lost, Connected} << QList<bool>{false, true} << true;
    QTest::newRow("nine bytes") << fault(TSimFault::ReplyBytes, 0, 2, 9)
        << QStringList{InitError} << QList<bool>() << false;
    QTest::newRow("header only") << fault(TSimFault::ReplyBytes, 0, 2, 8)
        << QStringList{InitError} << QList<bool>() << false;
    QTest::newRow("size 0") << replyData(0, 2, TSimReply::word(0))
        << QStringList{InitError} << QList<bool>() << false;
    QTest::newRow("size 13") << replyData(0, 2, TSimReply::word(13))
        << QStringList{InitError} << QList<bool>() << false;
    QTest::newRow("size 1537") << replyData(0, 2, TSimReply::word(1537))
        << QStringList{InitError} << QList<bool>() << false;
    QTest::newRow("size 14") << replyData(0, 2, TSimReply::word(14))
        << QStringList{Connected} << QList<bool>{true} << true;
    QTest::newRow("size 1536") << replyData(0, 2, TSimReply::word(1536))
        << QStringList{Connected} << QList<bool>{true} << true;
}

void TestDevLink::sizeQuery()
{
    QFETCH(TSimFault, f);
    QFETCH(QStringList, lines);
    QFETCH(QList<bool>, states);
    QFETCH(bool, open);
    TLinkRig rig;
    rig.ctl.addFault(f);
    rig.link.setMode(9);
    QVERIFY(rig.connect());

    QCOMPARE(rig.probe.lines(), lines);
    QCOMPARE(rig.probe.states(), states);
    QCOMPARE(TSimUsb::bus().openHandles(), open ? 1 : 0);
}

void TestDevLink::versions_data()
{
    QTest::addColumn<TSimController::Personality>("personality");
    QTest::addColumn<QByteArray>("dsp");   // major, minor, build
    QTest::addColumn<QByteArray>("mcu");
    QTest::addColumn<QString>("line");     // empty: versions accepted
    QTest::newRow("DSP 4.3.7") << P::Nt << QByteArray("\x04\x03\x07") << QByteArray("\x04\x03\x00") << QString();
    QTest::newRow("DSP 4.2.0") << P::Nt << QByteArray("\x04\x02\x00") << QByteArray("\x04\x03\x00") << DspError;
    QTest::newRow("DSP 5.3.0") << P::Nt << QByteArray("\x05\x03\x00") << QByteArray("\x04\x03\x00") << DspError;
    QTest::newRow("LT DSP 4.4.0") << P::Lt << QByteArray("\x04\x04\x00") << QByteArray("\x04\x03\x00") << DspError;
    QTest::newRow("MCU 4.2.0") << P::Nt << QByteArray("\x04\x03\x00") << QByteArray("\x04\x02\x00") << McuError;
    QTest::newRow("MCU 3.3.9") << P::Nt << QByteArray("\x04\x03\x00") << QByteArray("\x03\x03\x09") << McuError;
    QTest::newRow("LT ignores MCU") << P::Lt << QByteArray("\x04\x03\x0F") << QByteArray("\x02\x00\x00") << QString();
}

void TestDevLink::versions()
{
    QFETCH(TSimController::Personality, personality);
    QFETCH(QByteArray, dsp);
    QFETCH(QByteArray, mcu);
    QFETCH(QString, line);
    TLinkRig rig(personality);
    rig.ctl.setDspVersion(quint8(dsp[0]), quint8(dsp[1]), quint8(dsp[2]));
    rig.ctl.setMcuVersion(quint8(mcu[0]), quint8(mcu[1]), quint8(mcu[2]));
    QVERIFY(rig.connect());

    QStringList lines{Connected};
    if (!line.isEmpty())
        lines << line;
    QCOMPARE(rig.probe.lines(), lines);
    // Unsupported firmware does not change the link state.
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
}

void TestDevLink::ltNeverAskedForMcu()
{
    // An NT controller fills header bytes 14..27; an LT one put in its
    // place must clear them without being asked for MCU data.
    TLinkRig rig(P::Nt);
    QVERIFY(rig.connect());
    QVERIFY(rig.link.ident().mcuMajor == 4);
    TSimUsb::bus().unplug(&rig.ctl);
    rig.link.reqLink();
    QVERIFY(rig.probe.waitIdle());

    rig.ctl.setPersonality(P::Lt);
    rig.ctl.clearLog();
    TSimUsb::bus().plug(&rig.ctl);
    QVERIFY(rig.connect());
    QCOMPARE(rig.ctl.count(6, -1), 0);
    const TDevIdent got = rig.link.ident();
    QCOMPARE(got.model, quint16(0x0400));
    QCOMPARE(bytesOf(got).mid(14), QByteArray(14, '\0'));
    QCOMPARE(rig.probe.lines(), (QStringList{Connected, Gone, Connected}));
}

void TestDevLink::modesSkipIdentification_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("mode 8 identifies") << 8 << QStringList{"0.2", "0.0", "0.3", "6.0"};
    QTest::newRow("mode 9") << 9 << QStringList{"0.2"};
    QTest::newRow("mode 10") << 10 << QStringList{"0.2"};
}

void TestDevLink::modesSkipIdentification()
{
    QFETCH(int, mode);
    QFETCH(QStringList, commands);
    TLinkRig rig;
    rig.ctl.setDspVersion(5, 0, 0);  // would be refused if it were read
    rig.link.setMode(quint8(mode));
    QVERIFY(rig.connect());
    QCOMPARE(ops(rig.ctl), commands);
    QCOMPARE(rig.probe.states(), QList<bool>{true});
    if (commands.size() == 1) {
        QCOMPARE(rig.probe.lines(), QStringList{Connected});
        QCOMPARE(bytesOf(rig.link.ident()), QByteArray(28, '\0'));
    }
}

void TestDevLink::unplugThenLinkCheck()
{
    TLinkRig rig;
    QVERIFY(rig.connect());
    // Still there: a check changes nothing and sends nothing.
    TSimUsb::bus().clearCalls();
    QVERIFY(rig.connect());
    QCOMPARE(rig.probe.lines(), QStringList{Connected});
    QCOMPARE(TSimUsb::bus().callCount("usb_bulk"), 0);

    TSimUsb::bus().unplug(&rig.ctl);
    QVERIFY(rig.connect());
    QCOMPARE(rig.probe.lines(), (QStringList{Connected, Gone}));
    QCOMPARE(rig.probe.states(), (QList<bool>{true, false}));
    QCOMPARE(TSimUsb::bus().openHandles(), 0);

    // Plugged back, the next check connects again.
    TSimUsb::bus().plug(&rig.ctl);
    QVERIFY(rig.connect());
    QCOMPARE(rig.probe.lines(), (QStringList{Connected, Gone, Connected}));
    QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true}));
}

void TestDevLink::reenumerated_data()
{
    QTest::addColumn<bool>("check");   // a device-change check comes first
    QTest::newRow("seen by the next link check") << true;
    QTest::newRow("seen by the next command") << false;
}

void TestDevLink::reenumerated()
{
    QFETCH(bool, check);
    TLinkRig rig;
    rig.bank.fifo(TDevFifoBank::Net)->Run(true);
    QVERIFY(rig.connect());
    // A USB reset: the controller leaves and comes back under a new name
    // before anything looked; the open handle is dead.
    TSimUsb::bus().unplug(&rig.ctl);
    TSimUsb::bus().plug(&rig.ctl);
    if (check) {
        QVERIFY(rig.connect());
        QCOMPARE(rig.probe.lines(), (QStringList{Connected, Gone, Connected}));
    } else {
        rig.link.reqReportNet();
        QVERIFY(rig.probe.waitIdle());
        // The network report's command: word 0 00 04 << 8, OR WdS 0.
        QCOMPARE(rig.probe.lines(), (QStringList{Connected, commandErrorLine(0, -19), Lost, Connected}));
    }
    QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true}));
    QCOMPARE(TSimUsb::bus().openHandles(), 1);
    rig.link.reqReportNet();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(records(rig.bank.fifo(TDevFifoBank::Net)), 1);
}

void TestDevLink::transientReportTimeout()
{
    TLinkRig rig;
    rig.bank.fifo(TDevFifoBank::Net)->Run(true);
    QVERIFY(rig.connect());
    rig.ctl.addFault(fault(TSimFault::ReadError, 4, 2, -110));
    rig.link.reqReportNet();
    rig.link.reqReportNet();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.lines(), (QStringList{Connected, commandErrorLine(0, -110), Lost, Connected}));
    QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true}));
    // The second report ran while the link was down; the next one is answered.
    rig.link.reqReportNet();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(records(rig.bank.fifo(TDevFifoBank::Net)), 1);

    // Once proven (enough replies), the next loss is retried again.
    for (int i = 0; i < TDevThread::RelinkRearmReplies; ++i) {
        rig.link.reqReportNet();
        QVERIFY(rig.probe.waitIdle());
        QCOMPARE(records(rig.bank.fifo(TDevFifoBank::Net)), 1);
    }
    rig.ctl.addFault(fault(TSimFault::ReadError, 4, 2, -110));
    rig.link.reqReportNet();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true, false, true}));
}

void TestDevLink::postsDuringSilentLinkCheck()
{
    // One transient report fault; the link's own check after it meets a
    // controller that swallows the size query, whose read then runs its
    // whole time-out. Posts from the GUI thread meanwhile return at once
    // and run after the check.
    TLinkRig rig;
    QVERIFY(rig.connect());
    rig.probe.events.clear();
    rig.ctl.clearLog();
    rig.ctl.addFault(fault(TSimFault::ReadError, 0, 5, -5));
    rig.ctl.addFault(TSimFault::make(TSimFault::Swallow, 0, 2));
    rig.link.reqReportGeneral();
    QVERIFY(rig.ctl.waitGated(10000));
    QCOMPARE(rig.ctl.gatedTimeout(), TDevThread::RawTimeoutMs);

    const int waitsBefore = rig.link.postWaits();
    rig.link.reqReportGeneral();   // the report window's next tick
    rig.link.reqConn();
    // Returned while the check is still inside its transfer: nothing waited for it.
    QVERIFY(rig.ctl.waitGated(0));
    QCOMPARE(rig.link.postWaits(), waitsBefore);

    rig.ctl.release();   // the time-out has passed
    QVERIFY(rig.probe.waitIdle());
    // The check's lines as ever; the report found the link down; the state
    // report came last.
    QCOMPARE(rig.probe.events, (QStringList{QStringLiteral("mes:") + commandErrorLine(0, -5),
                                            QStringLiteral("mes:") + Lost, QStringLiteral("conn:0"),
                                            QStringLiteral("mes:") + commandErrorLine(512, -110),
                                            QStringLiteral("mes:") + Lost, QStringLiteral("conn:0"),
                                            QStringLiteral("conn:0")}));
    QCOMPARE(ops(rig.ctl), (QStringList{QStringLiteral("0.5"), QStringLiteral("0.2")}));
}

void TestDevLink::emptyReplyIsAnError()
{
    // A plain command whose reply read returns 0 bytes fails: the trace
    // select is not taken, no poll follows, the link goes down.
    TLinkRig rig;
    QVERIFY(rig.connect());
    rig.ctl.addFault(fault(TSimFault::ReplyBytes, 10, 0, 0));
    rig.link.traceChs(1);
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.ctl.count(10, 1), 0);
    QCOMPARE(rig.probe.lines().mid(0, 3), (QStringList{Connected, commandErrorLine(0, 0), Lost}));
}

void TestDevLink::replyMismatch_data()
{
    QTest::addColumn<TSimFault>("f");
    QTest::addColumn<bool>("report");   // hits the general report, not the connect
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("wrong Id") << fault(TSimFault::WrongId, 0, 0, 5) << false << QStringList{Connected, IdError};
    QTest::newRow("Op 5 echoed as 3") << fault(TSimFault::WrongOp, 0, 5, 3) << true << QStringList{Connected, IdError};
    QTest::newRow("Op 3 echoed as 5") << fault(TSimFault::WrongOp, 0, 3, 5) << false << QStringList{Connected, IdError};
    QTest::newRow("MCU unit echoed as 7") << fault(TSimFault::WrongId, 6, 0, 7) << false
                                          << QStringList{Connected, IdError};
    QTest::newRow("short header") << fault(TSimFault::ReplyBytes, 0, 0, 5) << false << QStringList{Connected, IdError};
    // Too few bytes for the version block: refused without a line.
    QTest::newRow("short version block") << fault(TSimFault::ReplyBytes, 0, 3, 8 + 11) << false
                                         << QStringList{Connected};
}

void TestDevLink::replyMismatch()
{
    QFETCH(TSimFault, f);
    QFETCH(bool, report);
    QFETCH(QStringList, lines);
    TLinkRig rig;
    rig.bank.fifo(TDevFifoBank::General)->Run(true);
    if (!report)
        rig.ctl.addFault(f);
    QVERIFY(rig.connect());
    if (report) {
        rig.ctl.addFault(f);
        rig.link.reqReportGeneral();
        QVERIFY(rig.probe.waitIdle());
        QCOMPARE(records(rig.bank.fifo(TDevFifoBank::General)), 0);
    }
    QCOMPARE(rig.probe.lines(), lines);
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), (QList<bool>{true, true}));
    QCOMPARE(TSimUsb::bus().openHandles(), 1);
}

void TestDevLink::transportError_data()
{
    QTest::addColumn<TSimFault>("f");
    QTest::addColumn<int>("bytes");   // PHY block size sent
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("back");   // the controller is still on the bus
    // Number: word 0 of the wire header (00 02) << 8, OR word 2 (WdS) read
    // as a host value: WdS 2 gives 512, WdS 64 gives 16384.
    QTest::newRow("read I/O error") << fault(TSimFault::ReadError, 2, -1, -5) << 2 << commandErrorLine(512, -5) << true;
    QTest::newRow("read, device gone") << fault(TSimFault::ReadError, 2, -1, -19) << 2 << commandErrorLine(512, -19)
                                       << true;
    QTest::newRow("write error, 64 bytes") << fault(TSimFault::WriteError, 2, -1, -5) << 64
                                           << commandErrorLine(16384, -5) << true;
    QTest::newRow("unplugged mid-transfer") << fault(TSimFault::UnplugAfterWrite, 2, -1) << 2
                                            << commandErrorLine(512, -19) << false;
    QTest::newRow("empty reply") << fault(TSimFault::ReplyBytes, 2, -1, 0) << 2 << commandErrorLine(512, 0) << true;
    QTest::newRow("real time-out") << fault(TSimFault::ReadTimeout, 2, -1) << 2 << commandErrorLine(512, -110)
                                   << true;
}

void TestDevLink::transportError()
{
    QFETCH(TSimFault, f);
    QFETCH(int, bytes);
    QFETCH(QString, line);
    QFETCH(bool, back);
    TLinkRig rig;
    QVERIFY(rig.connect());
    rig.ctl.addFault(f);
    const QVector<quint16> block(32, 0x0102);
    rig.link.testPhy(0, 0, block.constData(), quint16(bytes));
    QVERIFY(rig.probe.waitIdle());

    if (back) {
        // Down, then up again by the link's own check, without a device
        // change; the same failure at once is not retried again.
        QCOMPARE(rig.probe.lines(), (QStringList{Connected, line, Lost, Connected}));
        QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true}));
        QCOMPARE(TSimUsb::bus().openHandles(), 1);
        rig.ctl.addFault(f);
        rig.link.testPhy(0, 0, block.constData(), quint16(bytes));
        QVERIFY(rig.probe.waitIdle());
        QCOMPARE(rig.probe.lines(), (QStringList{Connected, line, Lost, Connected, line, Lost}));
        QCOMPARE(rig.probe.states(), (QList<bool>{true, false, true, false}));
        QCOMPARE(rig.ctl.count(0, 2), 2);     // connected twice, not three times
    } else {
        QCOMPARE(rig.probe.lines(), (QStringList{Connected, line, Lost}));
        QCOMPARE(rig.probe.states(), (QList<bool>{true, false}));
    }
    QCOMPARE(TSimUsb::bus().openHandles(), 0);

    // Down: nothing more reaches the bus, the state report says so.
    TSimUsb::bus().clearCalls();
    rig.link.testPhy(0, 0, block.constData(), 2);
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(TSimUsb::bus().calls(), QStringList());
    QCOMPARE(rig.probe.states().last(), false);
}

void TestDevLink::nothingSentWithoutDevice()
{
    TLinkRig rig(P::Nt, false);
    QVERIFY(rig.connect());
    QCOMPARE(TSimUsb::bus().callCount("usb_open"), 0);
    TSimUsb::bus().clearCalls();

    const quint16 w = 0x1A05;
    rig.link.testCodec(0, 0, &w, 2);
    rig.link.testPhy(0, 0, &w, 2);
    rig.link.testAux(0, 0, &w, 2);
    rig.link.testJBuf(0, 0, &w, 2);
    rig.link.setMode(10);
    rig.link.testCodec(0, 0, &w, 2);
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(TSimUsb::bus().calls(), QStringList());
    QCOMPARE(rig.probe.lines(), QStringList());
    QCOMPARE(rig.probe.states(), QList<bool>{false});
}

QTEST_MAIN(TestDevLink)
#include "tst_devlink.moc"
