// The SPI flash loader against the simulated flash: SPI command sequences,
// progress signals, waits, transport failures and verification.
#include <QElapsedTimer>
#include <QtTest>

#include "link/TMem.h"
#include "support/TFlashRig.h"

using P = TSimController::Personality;
// Lets TSimFault be used in QTest data columns, which need a type known to the meta-type system.
Q_DECLARE_METATYPE(TSimFault)

namespace {
// The tests compare whole strings, so these texts have to match the program's lines letter by
// letter.
const QString Started = QString::fromUtf8("Процесс загрузки запущен");
const QString CheckStarted = QString::fromUtf8("Процесс проверки запущен");

QString loaded(int n)
{
    return QString::fromUtf8("Процесс загрузки завершен, передано %1 байт.").arg(n);
}

// The number counts bytes that read back differently. With 0 the run ends in Stp, with any other
// count in Err.
QString checked(int errors)
{
    return QString::fromUtf8("Проверка данных выполнена. Ошибочных %1 байтов").arg(errors);
}

// Bytes 0..n-1 of a recognisable pattern, never 0xFF-only.
QByteArray pattern(int n, int seed = 7)
{
    QByteArray b(n, '\0');
    // The i >> 8 term shifts the pattern by one for each 256-byte page. Without it byte 256 would
    // equal byte 0, since 256 * 31 is a multiple of 256, and a page written to the wrong address
    // could go unseen. With the default seed byte 0 is 7 and byte 256 is 8.
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed + (i >> 8)) & 0xFF);
    return b;
}

// Log lines stand among the progress signals under this prefix, so one list comparison checks the
// order of both.
QString mes(const QString &s)
{
    return QStringLiteral("mes:") + s;
}

}

// Each test builds its own rig, so flash content, faults and wait totals do not carry over. A test
// sets up the flash, connects if the case needs it, posts a load and waits until the link is idle.
// The traces may be compared only after that wait, because the request returns before the load has
// run.
class TestDevFlash : public QObject
{
    Q_OBJECT
private slots:
    void identityBlockExample();
    void dspImageExample();
    void emptyBlock();
    void smallTransferSize();
    void busyFlashDelaysSteps();
    void eraseBeforeProgram();
    void stepFailures_data();
    void stepFailures();
    void stuckBusyIsBounded();
    void verifyDifferencesFail();
    void versionCheck_data();
    void versionCheck();
    void noDevice();
    void blockPastFlashEnd();
    void dspImageOverhead();
};

void TestDevFlash::identityBlockExample()
{
    TFlashRig f;
    QVERIFY(f.connect());
    const QByteArray block = pattern(212);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());

    // Each erase or program follows a status read and its own WREN. The 212 bytes go out as 211 +
    // 1: an even count short of a full page is sent one byte shorter, and the rest follows
    // separately. Reads split the same way. The last RDSR makes sure that the final program has
    // ended before anything is read back.
    QCOMPARE(f.flash.trace(), (QStringList{
        "RDSR", "WREN", "PE 0x60000", "wait 50",
        "RDSR", "WREN", "PP 0x60000 211", "wait 1",
        "RDSR", "WREN", "PP 0x600d3 1", "wait 1",
        "RDSR",
        "wait 10", "READ 0x60000 211", "wait 10", "READ 0x600d3 1"}));
    // The second Cnt0:0 follows the page erase, which repeats the count reached so far. Programs
    // then add their bytes, and the check starts again from 0.
    QCOMPARE(f.progress(0), (QStringList{
        "Stt0:1025", mes(Started), "Cnt0:0", "Cnt0:0", "Cnt0:211", "Cnt0:212", mes(loaded(212)),
        "Chk0", mes(CheckStarted), "Cnt0:0", "Cnt0:211", "Cnt0:212", mes(checked(0)), "Stp0"}));
    QCOMPARE(f.flash.bytes(0x60000, 212), block);
    QCOMPARE(f.flash.bytes(0x600D4, 44), QByteArray(44, char(0xFF)));  // rest of the page erased
}

void TestDevFlash::dspImageExample()
{
    TFlashRig f;
    QVERIFY(f.connect());
    const QByteArray image = pattern(1000);
    f.rig.link.reqDsp(image.constData(), image.size());
    QVERIFY(f.rig.probe.waitIdle());

    QStringList want;
    // 1000 bytes are three full pages and 232 bytes more. A full page goes out as one program of
    // 256 and needs a wait of 2 instead of 1.
    for (const char *page : {"0x0", "0x100", "0x200"}) {
        want << "RDSR" << "WREN" << QStringLiteral("PE %1").arg(page) << "wait 50"
             << "RDSR" << "WREN" << QStringLiteral("PP %1 256").arg(page) << "wait 2";
    }
    // The even rest of 232 is split into 231 + 1. Reads ignore page limits and advance by 255, so
    // the fourth starts at 3 * 255 = 765 = 0x2fd and takes the last 235 bytes.
    want << "RDSR" << "WREN" << "PE 0x300" << "wait 50"
         << "RDSR" << "WREN" << "PP 0x300 231" << "wait 1"
         << "RDSR" << "WREN" << "PP 0x3e7 1" << "wait 1"
         << "RDSR"
         << "wait 10" << "READ 0x0 255" << "wait 10" << "READ 0xff 255"
         << "wait 10" << "READ 0x1fe 255" << "wait 10" << "READ 0x2fd 235";
    QCOMPARE(f.flash.trace(), want);
    // 256, 512 and 768 appear twice while loading: once after the program that reaches them and
    // once after the erase of the next page.
    QCOMPARE(f.progress(1), (QStringList{
        "Stt1:1025", mes(Started),
        "Cnt1:0", "Cnt1:0", "Cnt1:256", "Cnt1:256", "Cnt1:512", "Cnt1:512", "Cnt1:768", "Cnt1:768",
        "Cnt1:999", "Cnt1:1000", mes(loaded(1000)),
        "Chk1", mes(CheckStarted), "Cnt1:0", "Cnt1:255", "Cnt1:510", "Cnt1:765", "Cnt1:1000",
        mes(checked(0)), "Stp1"}));
    QCOMPARE(f.flash.bytes(0, 1000), image);
    // Four erases, three full-page programs, two shorter ones and four reads: 200 + 6 + 2 + 40 =
    // 248 ms.
    QCOMPARE(f.waited.load(), 4 * 50 + 3 * 2 + 2 * 1 + 4 * 10);
}

void TestDevFlash::emptyBlock()
{
    TFlashRig f;
    QVERIFY(f.connect());
    // A null pointer with length 0 is accepted as a load. The flash is asked for its status once,
    // nothing is erased, programmed or read, and the run still ends with Stp1.
    f.rig.link.reqDsp(nullptr, 0);
    QVERIFY(f.rig.probe.waitIdle());
    QCOMPARE(f.flash.trace(), QStringList{"RDSR"});
    QCOMPARE(f.progress(1), (QStringList{
        "Stt1:1025", mes(Started), "Cnt1:0", mes(loaded(0)),
        "Chk1", mes(CheckStarted), "Cnt1:0", mes(checked(0)), "Stp1"}));
}

void TestDevFlash::smallTransferSize()
{
    // Transfer size 64: chunks of at most 54 bytes, sent as 53.
    TFlashRig f(P::Nt, 64);
    QVERIFY(f.connect());
    const QByteArray block = pattern(212);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());

    QStringList programs, reads;
    for (const QString &t : f.flash.trace()) {
        if (t.startsWith("PP"))
            programs << t;
        if (t.startsWith("READ"))
            reads << t;
    }
    // 212 is exactly 4 * 53, so no single byte is left over here. The addresses advance by 0x35 =
    // 53.
    QCOMPARE(programs, (QStringList{"PP 0x60000 53", "PP 0x60035 53", "PP 0x6006a 53", "PP 0x6009f 53"}));
    QCOMPARE(reads, (QStringList{"READ 0x60000 53", "READ 0x60035 53", "READ 0x6006a 53", "READ 0x6009f 53"}));
    QCOMPARE(f.flash.bytes(0x60000, 212), block);
    QVERIFY(f.progress(0).endsWith("Stp0"));
}

void TestDevFlash::busyFlashDelaysSteps()
{
    // Two busy status reads after each erase and program: 5 ms per poll.
    TFlashRig f;
    f.flash.setBusyPolls(2);
    QVERIFY(f.connect());
    const QByteArray block = pattern(212);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());

    const QStringList t = f.flash.trace();
    const int pe = t.indexOf("PE 0x60000");
    // Two polls find the flash busy and the third finds it ready. The 5 ms wait follows only a
    // busy answer, so none stands after the last RDSR.
    QCOMPARE(t.mid(pe, 7), (QStringList{"PE 0x60000", "wait 50", "RDSR", "wait 5", "RDSR", "wait 5", "RDSR"}));
    // One status read opens the load; the erase and the two programs then take three each, which
    // makes 10.
    QCOMPARE(t.count("RDSR"), 1 + 3 * 3);
    // The steps take 50 + 1 + 1, the two reads 20 and the six busy polls 30, together 102 ms.
    QCOMPARE(f.waited.load(), 50 + 1 + 1 + 2 * 10 + 3 * 2 * 5);
    QCOMPARE(f.flash.refused(), 0);
    QCOMPARE(f.flash.bytes(0x60000, 212), block);
}

void TestDevFlash::eraseBeforeProgram()
{
    // A flash full of zeros keeps zeros under a program without erase.
    TFlashRig f;
    f.flash.fill(0x00);
    QVERIFY(f.connect());
    const QByteArray image = pattern(600);
    f.rig.link.reqDsp(image.constData(), image.size());
    QVERIFY(f.rig.probe.waitIdle());
    QCOMPARE(f.flash.erases(), 3);
    QCOMPARE(f.flash.bytes(0, 600), image);
    QCOMPARE(f.flash.bytes(600, 168), QByteArray(168, char(0xFF)));
    // 600 bytes touch three pages, so the erased range ends at 600 + 168 = 768. Zeros from there
    // on show that a fourth page was not erased.
    QCOMPARE(f.flash.bytes(768, 16), QByteArray(16, '\0'));
    QVERIFY(f.progress(1).endsWith("Stp1"));
}

void TestDevFlash::stepFailures_data()
{
    // SPI commands of the 212-byte identity load, counted from 0:
    // 0 RDSR, 1 WREN, 2 PE, 3 RDSR, 4 WREN, 5 PP, 6 RDSR, 7 WREN, 8 PP,
    // 9 RDSR, 10 READ, 11 READ.
    QTest::addColumn<TSimFault>("fault");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("checking");   // failed in the verification
    // The fault lets skip matching commands pass before it strikes, so skip is the index from the
    // list above. SPI commands travel as Id 0, Op 1.
    auto spi = [](TSimFault::Kind k, int skip, int v) {
        TSimFault f = TSimFault::make(k, 0, 1, v);
        f.skip = skip;
        return f;
    };
    const auto W = TSimFault::WriteError;
    const auto R = TSimFault::ReadError;
    QTest::newRow("RDSR write") << spi(W, 0, -116) << QString::fromUtf8("Ошибка запроса RDSR=>-116") << false;
    QTest::newRow("RDSR read") << spi(R, 3, -32) << QString::fromUtf8("Ошибка чтения RDSR=>-32") << false;
    QTest::newRow("WREN write") << spi(W, 1, -116) << QString::fromUtf8("Ошибка передачи WREN=>-116") << false;
    QTest::newRow("WREN read") << spi(R, 4, -110) << QString::fromUtf8("Ошибка подтверждения WREN=>-110") << false;
    QTest::newRow("PE write") << spi(W, 2, -75) << QString::fromUtf8("Ошибка передачи PE=>-75") << false;
    QTest::newRow("PE read") << spi(R, 2, -110) << QString::fromUtf8("Ошибка подтверждения PE=>-110") << false;
    QTest::newRow("PP write") << spi(W, 5, -116) << QString::fromUtf8("Ошибка передачи PP=>-116") << false;
    QTest::newRow("PP read") << spi(R, 8, -32) << QString::fromUtf8("Ошибка подтверждения PP=>-32") << false;
    QTest::newRow("READ write") << spi(W, 10, -116) << QString::fromUtf8("Ошибка запроса READ=>-116") << true;
    QTest::newRow("READ read") << spi(R, 11, -110) << QString::fromUtf8("Ошибка приема READ=>-110") << true;
    // Replies too short for the bytes asked are read failures too.
    QTest::newRow("RDSR header only") << spi(TSimFault::ReplyBytes, 6, 8)
        << QString::fromUtf8("Ошибка чтения RDSR=>8") << false;
    // The number in this line is the count of bytes received, not an error code: 100 cannot hold
    // the 211 data bytes asked for.
    QTest::newRow("READ short") << spi(TSimFault::ReplyBytes, 10, 100)
        << QString::fromUtf8("Ошибка приема READ=>100") << true;
}

void TestDevFlash::stepFailures()
{
    QFETCH(TSimFault, fault);
    QFETCH(QString, line);
    QFETCH(bool, checking);
    TFlashRig f;
    QVERIFY(f.connect());
    // Added after connecting, so that skip counts from the first command of the load.
    f.rig.ctl.addFault(fault);
    const QByteArray block = pattern(212);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());

    const QStringList p = f.progress(0);
    QCOMPARE(p.last(), QStringLiteral("Err0"));
    // The reason has to come right before Err0, and nothing may follow Err0.
    QCOMPARE(p.at(p.size() - 2), mes(line));
    QCOMPARE(p.count("Err0"), 1);
    QVERIFY(!p.contains("Stp0"));
    QCOMPARE(p.contains("Chk0"), checking);
    QCOMPARE(f.rig.probe.lines().count(line), 1);
    // A failed SPI step ends the load but leaves the link up, even when the transfer itself
    // returned an error.
    QVERIFY(f.linkUp());
}

void TestDevFlash::stuckBusyIsBounded()
{
    TFlashRig f;
    f.flash.setStuckBusy(true);
    QVERIFY(f.connect());
    const QByteArray block = pattern(212);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());

    // Polling gives up after 600 status reads. Waits lie only between them, hence 599 * 5 = 2995
    // ms.
    QCOMPARE(f.flash.trace().count("RDSR"), 600);
    QCOMPARE(f.waited.load(), 599 * 5);    // about three seconds in the field
    // The flash has to be ready before the first count is sent, so there is no Cnt0 here. The
    // message ends with the last status value, 0x1.
    QCOMPARE(f.progress(0), (QStringList{"Stt0:1025", mes(Started),
        mes(QString::fromUtf8("Ошибка, флэш-память не готова RDSR=>0x1")), "Err0"}));
    QVERIFY(f.linkUp());
}

void TestDevFlash::verifyDifferencesFail()
{
    // A byte that reads back otherwise: the count is logged, then Err().
    TFlashRig f;
    // Offsets 5 and 211 fall into different reads of the 211 + 1 split, so a result of 2 shows
    // that differences are summed over the whole block.
    f.flash.setStuckByte(0x60005, 0x00);
    f.flash.setStuckByte(0x600D3, 0x00);
    QVERIFY(f.connect());
    QByteArray block = pattern(212);
    // Non-zero values at both offsets make sure that they differ from the stuck zeros, whatever
    // pattern() gives there.
    block[5] = char(0x5A);
    block[211] = char(0xA5);
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(block.constData()), block.size());
    QVERIFY(f.rig.probe.waitIdle());
    const QStringList p = f.progress(0);
    QCOMPARE(p.mid(p.size() - 2), (QStringList{mes(checked(2)), "Err0"}));
    QVERIFY(!p.contains("Stp0"));
}

void TestDevFlash::versionCheck_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loads");
    QTest::newRow("mode 1") << 1 << false;
    QTest::newRow("mode 8") << 8 << false;
    // Modes 9 and 10 load whatever the DSP version is, while 1 and 8 refuse an unsupported one.
    QTest::newRow("mode 9") << 9 << true;
    QTest::newRow("mode 10") << 10 << true;
}

void TestDevFlash::versionCheck()
{
    QFETCH(int, mode);
    QFETCH(bool, loads);
    TFlashRig f(P::Nt, 512, mode);
    QVERIFY(f.connect());
    // The version changes only after connecting, so a refusal has to come from a check made for
    // the load itself, not from what was found on connect.
    f.rig.ctl.setDspVersion(4, 2, 0);
    f.rig.probe.events.clear();
    const QByteArray image = pattern(300);
    f.rig.link.reqDsp(image.constData(), image.size());
    QVERIFY(f.rig.probe.waitIdle());
    if (loads) {
        QVERIFY(f.progress(1).endsWith("Stp1"));
        QCOMPARE(f.flash.bytes(0, 300), image);
    } else {
        // The refusal comes before Stt1 and before any SPI command, so the flash keeps its
        // content.
        QCOMPARE(f.progress(1), (QStringList{mes(QString::fromUtf8("Ошибка, версия ПО DSP не поддерживается")), "Err1"}));
        QCOMPARE(f.flash.trace(), QStringList());
    }
}

void TestDevFlash::noDevice()
{
    TFlashRig f;
    // There was no connect() here, so the load has to fail with one line and Err1 without trying a
    // bulk transfer.
    f.rig.link.reqDsp("abc", 3);
    QVERIFY(f.rig.probe.waitIdle());
    QCOMPARE(f.progress(1), (QStringList{mes(QString::fromUtf8("Ошибка, контроллер VELT K-516A не подключен")), "Err1"}));
    QCOMPARE(TSimUsb::bus().callCount("usb_bulk"), 0);
}

void TestDevFlash::blockPastFlashEnd()
{
    // Programmed up to the flash end; the verification covers the whole
    // block, and this flash answers past its end from address 0 again.
    TFlashRig f(P::Nt, 1536);
    QVERIFY(f.connect());
    QByteArray image = pattern(TSimSpiFlash::Size + 300);
    // Reads past the end wrap to address 0, so the tail has to repeat the first 300 bytes.
    // Otherwise the check would count differences there.
    image.replace(TSimSpiFlash::Size, 300, image.left(300));
    f.rig.link.reqDsp(image.constData(), image.size());
    QVERIFY(f.rig.probe.waitIdle(60000));
    const QStringList lines = f.rig.probe.lines();
    // The load reports only the bytes it programmed, Size, while the check counts on to the full
    // image length.
    QVERIFY(lines.contains(loaded(TSimSpiFlash::Size)));
    QCOMPARE(lines.last(), checked(0));
    const QStringList p = f.progress(1);
    QCOMPARE(p.mid(p.size() - 3), (QStringList{QString("Cnt1:%1").arg(image.size()), mes(checked(0)), "Stp1"}));
    // One program for each 256-byte page up to the flash end, and none for the 300 bytes beyond
    // it.
    QCOMPARE(f.flash.programs(), 2048);
}

void TestDevFlash::dspImageOverhead()
{
    // A 64 KiB DSP image: the wall time beside the waits the loader asks
    // for, reported only (a timing depends on the machine, not the loader). By default the waits are only added up, so the measured time is
    // the loader's own work (with the simulated controller and the signal
    // delivery); K516_REAL_WAITS=1 sleeps them as the program does.
    TFlashRig f;
    f.realWaits = qEnvironmentVariableIsSet("K516_REAL_WAITS");
    // One busy answer after each erase and each program makes two per page, or 10 ms.
    f.flash.setBusyPolls(1);
    QVERIFY(f.connect());
    const QByteArray image = pattern(64 * 1024);
    QElapsedTimer timer;
    timer.start();
    f.rig.link.reqDsp(image.constData(), image.size());
    QVERIFY(f.idle(120000));
    const qint64 measured = timer.elapsed();
    QVERIFY(f.progress(1).endsWith("Stp1"));
    const int waits = f.waited.load();
    // 256 pages x (erase 50 + program 2 + 2 busy polls x 5) + 258 reads x 10.
    QCOMPARE(waits, 256 * (50 + 2 + 2 * 5) + 258 * 10);
    // A run with real waits already contains them, so they are added only when they were not
    // slept. In the default run own is therefore the measured time itself.
    const qint64 wall = f.realWaits ? measured : measured + waits;
    const qint64 own = wall - waits;
    const double share = 100.0 * double(own) / double(wall);
    qInfo("64 KiB DSP image: wall time %lld ms, prescribed waits %d ms, own work %lld ms (%.2f %%)%s",
          wall, waits, own, share, f.realWaits ? "" : ", waits added up");
    // The 5 % goal is shown by bench_flashloader; here only a bound that no
    // loaded machine breaks by noise: the loader's own work stays below the
    // waits it prescribes (about 19 s).
    QVERIFY2(share < 50.0, qPrintable(QString("own work %1 ms").arg(own)));
}

QTEST_MAIN(TestDevFlash)
#include "tst_devflash.moc"
