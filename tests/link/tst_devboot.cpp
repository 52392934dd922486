// The DSP boot-mode load against the simulated boot-mode controller.
#include <QtTest>

#include "support/TLinkRig.h"
#include "support/TSimBootMode.h"

using P = TSimController::Personality;

namespace {
const QString Started = QString::fromUtf8("Процесс загрузки ПО (boot_mode) запущен");
const QString WriteError = QString::fromUtf8("Ошибка записи в устройство=>");

// The %1 is the whole image size, so an empty image still ends with a message that reports 0
// bytes.
QString done(int n)
{
    return QString::fromUtf8("Процесс загрузки ПО (boot_mode) завершен. Передано %1 байт").arg(n);
}

QString mes(const QString &s)
{
    return QStringLiteral("mes:") + s;
}

// Byte i is (i * 7 + 3) modulo 256. Neighbouring 64-byte pieces therefore differ: piece 0 starts
// with 3 and piece 1 with 451 - 256 = 195, so a swapped or repeated neighbour shows in the image
// comparison.
QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

// A boot-mode controller on the bus and a link that never connected to it.
struct BootRig
{
    BootRig() { boot.attach(rig.ctl); }

    // True means only that the link went idle, not that the load succeeded; success or failure is
    // read from the probe's events. Waiting inside the call keeps the image alive for the whole
    // transfer, so a temporary can be passed.
    bool load(const QByteArray &image)
    {
        rig.link.reqBoot(image.constData(), image.size());
        return rig.probe.waitIdle();
    }

    // Declared before boot, so the controller that boot attaches to is constructed first and
    // destroyed last.
    TLinkRig rig;
    TSimBootMode boot;
};
}

// Each test posts a boot load, waits for the link to go idle and compares the full event list, so
// a missing, extra or reordered event fails it. The USB handle count then shows whether the device
// was closed.
class TestDevBoot : public QObject
{
    Q_OBJECT
private slots:
    void loadsInPieces_data();
    void loadsInPieces();
    void refusedWhileConnected();
    void failures_data();
    void failures();
};

void TestDevBoot::loadsInPieces_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("1000 bytes") << 1000;
    QTest::newRow("empty") << 0;
    QTest::newRow("one piece") << 64;
    QTest::newRow("one byte") << 1;
}

void TestDevBoot::loadsInPieces()
{
    QFETCH(int, size);
    BootRig b;
    const QByteArray image = pattern(size);
    QVERIFY(b.load(image));

    QStringList want{"Stt1:0", mes(Started)};
    QList<int> sizes;
    // The loop advances sent inside the arg() call below. For 1000 bytes it expects fifteen pieces
    // of 64, up to Cnt1:960, then one of 40 and Cnt1:1000; for 0 bytes it expects no piece at all.
    for (int sent = 0; sent < size;) {
        const int n = qMin(64, size - sent);
        sizes << n;
        want << QStringLiteral("Cnt1:%1").arg(sent += n);
    }
    want << mes(done(size)) << "Stp1";
    QCOMPARE(b.rig.probe.events, want);
    QList<int> got;
    for (const QByteArray &p : b.boot.pieces())
        got << p.size();
    QCOMPARE(got, sizes);
    if (size == 1000)
        QCOMPARE(sizes.count(64), 15);
    QCOMPARE(b.boot.image(), image);
    QVERIFY(TSimUsb::bus().calls().contains("usb_set_configuration 1"));
    QCOMPARE(TSimUsb::bus().openHandles(), 0);
    // The load is write only: progress rests on the write results, not on replies.
    QCOMPARE(TSimUsb::bus().callCount("usb_bulk_read"), 0);
    // Loading must not report a connection state, since the link never connected.
    QCOMPARE(b.rig.probe.states(), QList<bool>());
}

void TestDevBoot::refusedWhileConnected()
{
    TLinkRig rig;
    // A write to the boot endpoint would get -32, but the refusal has to come before any USB call.
    rig.ctl.setEndpointWriter(TSimBootMode::EpBoot, [](const QByteArray &) { return -32; });
    QVERIFY(rig.connect());
    // Events and calls of the connect are dropped, so what follows belongs to the boot request
    // alone.
    rig.probe.events.clear();
    TSimUsb::bus().clearCalls();
    rig.link.reqBoot("abc", 3);
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.events, QStringList{"Err1"});
    QCOMPARE(TSimUsb::bus().calls(), QStringList());
    // The handle still open is the connection's own; the refusal must not close it.
    QCOMPARE(TSimUsb::bus().openHandles(), 1);
    rig.link.reqConn();
    QVERIFY(rig.probe.waitIdle());
    QCOMPARE(rig.probe.states(), QList<bool>{true});
}

void TestDevBoot::failures_data()
{
    // The index counts from 0, so piece 3 fails after three pieces, and Cnt1:192 is the last
    // progress event.
    QTest::addColumn<int>("piece");        // -1: no piece fails
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("onBus");
    QTest::addColumn<int>("configResult");
    QTest::addColumn<int>("claimResult");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("write error") << 3 << -110 << true << 0 << 0
        << QStringList{"Stt1:0", mes(Started), "Cnt1:64", "Cnt1:128", "Cnt1:192", mes(WriteError + "-110"), "Err1"};
    QTest::newRow("first piece refused") << 0 << -32 << true << 0 << 0
        << QStringList{"Stt1:0", mes(Started), mes(WriteError + "-32"), "Err1"};
    // A count below the piece length is a failure too, and the message shows the count itself: 10
    // of 64.
    QTest::newRow("short write") << 2 << 10 << true << 0 << 0
        << QStringList{"Stt1:0", mes(Started), "Cnt1:64", "Cnt1:128", mes(WriteError + "10"), "Err1"};
    // Piece 15 is the last one, the 40 bytes after 15 * 64 = 960.
    QTest::newRow("nothing taken") << 15 << 0 << true << 0 << 0
        << QStringList{"Stt1:0", mes(Started), "Cnt1:64", "Cnt1:128", "Cnt1:192", "Cnt1:256", "Cnt1:320",
                       "Cnt1:384", "Cnt1:448", "Cnt1:512", "Cnt1:576", "Cnt1:640", "Cnt1:704", "Cnt1:768",
                       "Cnt1:832", "Cnt1:896", "Cnt1:960", mes(WriteError + "0"), "Err1"};
    // The set-up failures from here on come before the start event, so neither Stt1 nor the start
    // message is expected.
    QTest::newRow("no controller") << -1 << 0 << false << 0 << 0
        << QStringList{mes(QString::fromUtf8("Контроллер VELT K-516A не найден на шине USB")), "Err1"};
    QTest::newRow("configuration 1 refused") << -1 << 0 << true << -16 << 0
        << QStringList{mes(QString::fromUtf8("Конфигурация контроллера не доступна, Error=-16")), "Err1"};
    QTest::newRow("interface refused") << -1 << 0 << true << 0 << -16
        << QStringList{mes(QString::fromUtf8("Интерфейс контроллера не доступен")), "Err1"};
}

void TestDevBoot::failures()
{
    QFETCH(int, piece);
    QFETCH(int, result);
    QFETCH(bool, onBus);
    QFETCH(int, configResult);
    QFETCH(int, claimResult);
    QFETCH(QStringList, events);
    BootRig b;
    if (!onBus)
        TSimUsb::bus().unplug(&b.rig.ctl);
    if (piece >= 0)
        b.boot.failPiece(piece, result);
    if (configResult)
        b.rig.ctl.setConfigResult(1, configResult);
    b.rig.ctl.setClaimResult(claimResult);
    QVERIFY(b.load(pattern(1000)));
    QCOMPARE(b.rig.probe.events, events);
    // Every failure, early or mid-transfer, must leave the device closed.
    QCOMPARE(TSimUsb::bus().openHandles(), 0);
    QCOMPARE(b.rig.probe.states(), QList<bool>());
}

QTEST_MAIN(TestDevBoot)
#include "tst_devboot.moc"
