// Configuration read and write against the simulated flash: read chunks and
// counts, the flash CRC, the write checks per service mode, round trips and
// failures mid-transfer.
#include <QtTest>
#include <cstring>

#include "link/TDevFileHdr.h"
#include "link/TMem.h"
#include "support/TFlashRig.h"

using P = TSimController::Personality;
// QFETCH and addColumn need both types known to the meta-type system.
Q_DECLARE_METATYPE(TSimController::Personality)
Q_DECLARE_METATYPE(TSimFault)

namespace {
const QString ReadStarted = QString::fromUtf8("Процесс чтения конфигурации запущен");
const QString ReadDone = QString::fromUtf8("Процесс чтения конфигурации завершен, получено 2432 байт.");
const QString NoDevice = QString::fromUtf8("Ошибка, контроллер VELT K-516A не подключен");
const QString WrongType = QString::fromUtf8("Ошибка, неправильный тип контроллера");
const QString DspDiffers = QString::fromUtf8("Ошибка, версии ПО DSP контроллера");
const QString McuDiffers = QString::fromUtf8("Ошибка, версии ПО MCU контроллера");
const QString DspUnsupported = QString::fromUtf8("Ошибка, версия ПО DSP не поддерживается");
const QString McuUnsupported = QString::fromUtf8("Ошибка, версия ПО MCU не поддерживается");
const QString Lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");
const QString Connected = QString::fromUtf8("Контроллер VELT K-516A подключен к шине USB");

QString mes(const QString &s)
{
    return QStringLiteral("mes:") + s;
}

// CRC-16/USB bit by bit (reflected 0x8005, from 0xFFFF, complemented) with
// its bytes swapped: the image's flash CRC computed without the link's table.
quint16 usbCrcRegister(const QByteArray &bytes, quint16 reg = 0xFFFF)
{
    // Returns the raw register, not complemented, so that a later call can continue from it;
    // crcMismatch() uses this to try many endings after one long head.
    for (char c : bytes) {
        reg ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            reg = (reg & 1) ? quint16((reg >> 1) ^ 0xA001) : quint16(reg >> 1);
    }
    return reg;
}

// A final register of 0x3254 is complemented to 0xCDAB and swapped to 0xABCD, the value the link
// prints in its CRC message.
quint16 flashCrc(const QByteArray &bytes)
{
    const quint16 r = quint16(~usbCrcRegister(bytes));
    return quint16((r << 8) | (r >> 8));
}

// Flash form of a payload written independently: big-endian CRC, then
// big-endian words.
QByteArray flashForm(const TDevFile &img, bool nt)
{
    // Payload bytes of the two editions. Both are even, so the loop takes whole words.
    const int len = nt ? 2176 : 1210;
    QByteArray words;
    for (int i = 0; i < len; i += 2) {
        quint16 w;
        std::memcpy(&w, img.payload + i, 2);
        words.append(char(w >> 8)).append(char(w & 0xFF));
    }
    // The CRC runs over the words in flash order, high byte first, so it has to be computed after
    // the swap and not over the payload as it lies in memory.
    const quint16 crc = flashCrc(words);
    return QByteArray(1, char(crc >> 8)) + QByteArray(1, char(crc & 0xFF)) + words;
}

// A configuration of the edition with the default header (DSP and MCU
// 4.3.0), recognisable payload words and identity block.
TDevFile makeImage(bool nt, int seed = 1)
{
    TDevFile img;
    // Clearing everything first gives the bytes that are not filled below, such as those behind
    // the shorter LT payload, a known value for the byte comparisons.
    std::memset(&img, 0, sizeof img);
    img.kind = TDevFile_KindController;
    TDevFileHdr(reinterpret_cast<quint8 *>(&img.ident)).setDefault(nt);
    for (unsigned i = 0; i < devPayloadLength(nt); i += 2) {
        // Each word depends on its offset and the seed, so a shifted or stale payload is noticed.
        // With seed 1 the first word is 0x1335, with seed 2 it is 0x1436; their two bytes differ,
        // which makes a missing byte swap visible.
        const quint16 w = quint16(0x1234 + seed * 0x0101 + i * 0x0F1D);
        std::memcpy(img.payload + i, &w, 2);
    }
    // The identity block is filled bytewise, as it is stored in flash without swapping.
    auto *b = reinterpret_cast<quint8 *>(&img.board);
    for (int i = 0; i < 212; ++i)
        b[i] = quint8(i * 13 + seed);
    return img;
}

QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// Takes the lengths of the traced flash reads at addresses that start with the prefix. A trace
// line is split at spaces into command, address and length, so field 2 is the length.
QList<int> lengthsRead(const QStringList &trace, const QString &prefix)
{
    QList<int> out;
    for (const QString &t : trace)
        if (t.startsWith(prefix))
            out << t.section(' ', 2).toInt();
    return out;
}
}

// Tests of the configuration path through the link, the simulated controller and its flash. Each
// test prepares flash or an image, posts requests, waits for idle, and then checks the probe's
// events together with the flash content or the commands the controller logged.
class TestDevConfig : public QObject
{
    Q_OBJECT
private slots:
    void readChunks_data();
    void readChunks();
    void crcMismatch();
    void writeChecks_data();
    void writeChecks();
    void roundTrip_data();
    void roundTrip();
    void badInput_data();
    void badInput();
    void failedReadKeepsLastImage();
    void readPostedDuringWrite();
    void handedOverImagesOutlastLaterReads();
};

void TestDevConfig::readChunks_data()
{
    QTest::addColumn<int>("transferSize");
    QTest::addColumn<QList<int>>("board");
    QTest::addColumn<QList<int>>("config");
    // The chunks add up to the stored sizes: 211 + 1 = 212 for the identity block, and 8 * 255 +
    // 137 + 1 = 2178 for the configuration, which is 2 CRC bytes and 2176 payload bytes.
    QTest::newRow("1536") << 1536 << QList<int>{211, 1}
                          << QList<int>{255, 255, 255, 255, 255, 255, 255, 255, 137, 1};
    // With the small transfer size a chunk holds 53 bytes: 4 * 53 = 212 and 41 * 53 + 5 = 2178.
    QList<int> config;
    for (int i = 0; i < 41; ++i)
        config << 53;
    config << 5;
    QTest::newRow("64") << 64 << QList<int>{53, 53, 53, 53} << config;
}

void TestDevConfig::readChunks()
{
    QFETCH(int, transferSize);
    QFETCH(QList<int>, board);
    QFETCH(QList<int>, config);
    TFlashRig f(P::Nt, quint16(transferSize));
    const TDevFile img = makeImage(true);
    f.flash.load(0x60000, bytesOf(&img.board, 212));
    f.flash.load(0x70000, flashForm(img, true));
    QVERIFY(f.connect());
    f.rig.link.reqRead();
    QVERIFY(f.idle());

    const QStringList t = f.spi();
    QCOMPARE(lengthsRead(t, "READ 0x6"), board);
    QCOMPARE(lengthsRead(t, "READ 0x7"), config);
    // With both prefixes accounted for, an equal total proves that no other flash command was
    // sent.
    QCOMPARE(t.size(), board.size() + config.size());
    // Each flash read adds 10 to the waited total, so a skipped or doubled wait shows here.
    QCOMPARE(f.waited.load(), 10 * (board.size() + config.size()));

    // Counting starts at 28, the size of the identification, and grows by each chunk: 28 + 212 +
    // 2178 = 2418. The last event then reports the full image size, 2432.
    QStringList want{mes(ReadStarted), "readStt:1025", "readCnt:28"};
    int count = 28;
    for (int n : board + config)
        want << QStringLiteral("readCnt:%1").arg(count += n);
    want << "readCnt:2432" << mes(ReadDone) << "readStp";
    // Connection events are left out, since the connect before the read produced them.
    QStringList got;
    for (const QString &e : f.rig.probe.events)
        if (!e.startsWith("conn"))
            got << e;
    QCOMPARE(got, want);
}

void TestDevConfig::crcMismatch()
{
    // Flash CRC word 0x1234 over a payload whose CRC is 0xABCD: the last
    // payload word is chosen to give that CRC.
    TFlashRig f;
    TDevFile img = makeImage(true);
    QByteArray form = flashForm(img, true);
    // Covers the payload without its last word: the form minus 2 CRC bytes in front and 2 bytes at
    // the end. It is computed once and continued for every candidate word.
    const quint16 head = usbCrcRegister(form.mid(2, form.size() - 4));
    bool found = false;
    // For a fixed head, the last 16 bits map one to one onto the CRC, so exactly one of the 65536
    // words gives the wanted value.
    for (int w = 0; w < 0x10000 && !found; ++w) {
        const QByteArray tail = QByteArray(1, char(w >> 8)) + QByteArray(1, char(w));
        // The comparison is made before the byte swap, hence 0xCDAB for a flash CRC of 0xABCD.
        if (quint16(~usbCrcRegister(tail, head)) == 0xCDAB) {
            form.replace(form.size() - 2, 2, tail);
            found = true;
        }
    }
    QVERIFY(found);
    QCOMPARE(flashCrc(form.mid(2)), quint16(0xABCD));
    // Only the stored CRC is replaced; the payload keeps its CRC of 0xABCD, which fixes both
    // numbers in the expected message.
    form[0] = char(0x12);
    form[1] = char(0x34);
    f.flash.load(0x70000, form);
    QVERIFY(f.connect());
    f.rig.link.reqRead();
    QVERIFY(f.idle());
    const QStringList e = f.rig.probe.events;
    QCOMPARE(e.mid(e.size() - 2), (QStringList{"readErr",
        mes(QString::fromUtf8("Конфигурация повреждена, CRC: 0x1234!=0xabcd"))}));
    // A damaged configuration must not be reported as complete, neither by the end event nor by
    // the final count.
    QVERIFY(!e.contains("readStp"));
    QVERIFY(!e.contains("readCnt:2432"));
}

void TestDevConfig::writeChecks_data()
{
    QTest::addColumn<P>("controller");
    QTest::addColumn<bool>("nt");          // edition of the image
    QTest::addColumn<QByteArray>("patch");  // header bytes 0..3, 14, 15 of the image ("" keeps)
    QTest::addColumn<QByteArray>("ctlDsp"); // controller DSP major, minor
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("line");      // empty: written

    struct Case
    {
        const char *name;
        P controller;
        bool nt;
        QByteArray patch;
        QByteArray ctlDsp;
        QString line;
    };
    // An empty patch leaves the default header of makeImage() in place.
    const QByteArray keep;
    const QByteArray dsp43("\x04\x03", 2);
    // The last two arguments land in header bytes 14 and 15, not next to the first four.
    auto hdr = [](quint8 b0, quint8 b1, quint8 b2, quint8 b3, quint8 b14, quint8 b15) {
        const char h[6] = {char(b0), char(b1), char(b2), char(b3), char(b14), char(b15)};
        return QByteArray(h, 6);
    };
    // In the patches, a version's major number follows a byte with the minor number in its high
    // half and the build in its low half: 0x30, 4 is 4.3.0 and 0x3F, 4 is 4.3 build 15. The rows
    // expect major and minor to matter, but not the build, and the MCU version to count for NT
    // images only.
    const Case cases[] = {
        {"LT image, NT controller", P::Nt, false, keep, dsp43, WrongType},
        {"NT image, LT controller", P::Lt, true, keep, dsp43, WrongType},
        {"other family", P::Nt, true, hdr(1, 5, 0x30, 4, 0x30, 4), dsp43, WrongType},
        {"image DSP 4.4", P::Nt, true, hdr(1, 4, 0x40, 4, 0x30, 4), dsp43, DspDiffers},
        {"image DSP 5.3", P::Lt, false, hdr(0, 4, 0x30, 5, 0, 0), dsp43, DspDiffers},
        {"image MCU 4.4", P::Nt, true, hdr(1, 4, 0x30, 4, 0x40, 4), dsp43, McuDiffers},
        {"controller DSP 4.2", P::Nt, true, keep, QByteArray("\x04\x02", 2), DspUnsupported},
        {"LT image MCU ignored", P::Lt, false, hdr(0, 4, 0x30, 4, 0x77, 9), dsp43, QString()},
        {"DSP builds differ", P::Nt, true, hdr(1, 4, 0x3F, 4, 0x3E, 4), dsp43, QString()},
    };
    // Every case runs in four modes. In modes 1 and 8 the checks apply; in modes 9 and 10 the same
    // image is expected to be written whatever the mismatch.
    for (const Case &c : cases)
        for (int mode : {1, 8, 9, 10})
            QTest::addRow("%s, mode %d", c.name, mode) << c.controller << c.nt << c.patch << c.ctlDsp << mode
                                                       << (mode >= 9 ? QString() : c.line);
}

void TestDevConfig::writeChecks()
{
    QFETCH(P, controller);
    QFETCH(bool, nt);
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, ctlDsp);
    QFETCH(int, mode);
    QFETCH(QString, line);
    TFlashRig f(controller, 512, mode);
    QVERIFY(f.connect());
    // Set after the connect, so the write must judge the version the controller has now and not
    // one remembered from connecting.
    f.rig.ctl.setDspVersion(quint8(ctlDsp[0]), quint8(ctlDsp[1]), 5);
    TDevFile img = makeImage(nt);
    if (!patch.isEmpty()) {
        auto *h = reinterpret_cast<quint8 *>(&img.ident);
        for (int i = 0; i < 4; ++i)
            h[i] = quint8(patch[i]);
        h[14] = quint8(patch[4]);
        h[15] = quint8(patch[5]);
    }
    // The write is given a pointer to the caller's image, and this copy shows at the end that the
    // image was not changed, for instance by swapping its words in place.
    const TDevFile before = img;
    f.rig.link.reqWrite(reinterpret_cast<const quint8 *>(&img), int(sizeof img));
    QVERIFY(f.idle());

    const QStringList p = f.progress(TMem::Config);
    if (line.isEmpty()) {
        QVERIFY2(p.endsWith("Stp3"), qPrintable(p.join(" | ")));
        // The stored length follows the image's edition, not the controller's: an LT image forced
        // onto an NT controller is still written in LT form.
        const bool formNt = (img.ident.model & 1) != 0;
        QCOMPARE(f.flash.bytes(0x70000, int(devFlashConfigLength(formNt))), flashForm(img, formNt));
    } else {
        QCOMPARE(p, (QStringList{mes(line), "Err3"}));
        // A refused write must stop before the first erase, or the old configuration would be
        // lost.
        QCOMPARE(f.flash.programs() + f.flash.erases(), 0);
    }
    QCOMPARE(bytesOf(&img, sizeof img), bytesOf(&before, sizeof before));
}

void TestDevConfig::roundTrip_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("LT") << false;
    QTest::newRow("NT") << true;
}

void TestDevConfig::roundTrip()
{
    QFETCH(bool, nt);
    TFlashRig f(nt ? P::Nt : P::Lt);
    f.flash.fill(0x00);   // every byte written must have been erased first
    QVERIFY(f.connect());
    const TDevFile img = makeImage(nt, 3);
    // Both writes are posted without waiting in between; their separate end events, Stp0 and Stp3,
    // are checked below.
    f.rig.link.reqBoard(reinterpret_cast<const quint8 *>(&img.board), int(sizeof img.board));
    f.rig.link.reqWrite(reinterpret_cast<const quint8 *>(&img), int(sizeof img));
    QVERIFY(f.idle());
    const QStringList e = f.rig.probe.events;
    QVERIFY(e.contains("Stp0") && e.contains("Stp3"));
    QVERIFY(!e.contains("Err0") && !e.contains("Err3"));

    // In flash: the identity block as in memory; at 0x70000 the CRC and the
    // payload as big-endian words, checked word by word.
    QCOMPARE(f.flash.bytes(0x60000, 212), bytesOf(&img.board, 212));
    const int len = nt ? 2176 : 1210;
    const QByteArray cfg = f.flash.bytes(0x70000, 2 + len);
    // The stored CRC must match the bytes actually in flash, which checks it apart from the
    // payload comparison that follows.
    QCOMPARE(quint16((quint8(cfg[0]) << 8) | quint8(cfg[1])), flashCrc(cfg.mid(2)));
    for (int i = 0; i < len; i += 2) {
        quint16 w;
        std::memcpy(&w, img.payload + i, 2);
        QCOMPARE(quint16((quint8(cfg[2 + i]) << 8) | quint8(cfg[3 + i])), w);
    }

    // Clears the events of the writes, so the end event below can come only from this read.
    f.rig.probe.events.clear();
    f.rig.link.reqRead();
    QVERIFY(f.idle());
    QVERIFY(f.rig.probe.events.endsWith("readStp"));
    const QByteArray got = f.rig.probe.lastImage;
    // Layout checked below: 12 bytes left at zero, 28 of identification at 12, the CRC at 40, the
    // payload at 42 and the identity block at 42 + 2176 = 2218, which is the same place for both
    // editions.
    QCOMPARE(got.size(), 2432);
    QCOMPARE(got.left(12), QByteArray(12, '\0'));                       // untouched by a read
    TDevIdent ctl = f.rig.ctl.identity();
    // For LT, the last 14 of the 28 identification bytes are expected as zero, even if the
    // simulated controller holds values there.
    if (!nt)
        std::memset(reinterpret_cast<quint8 *>(&ctl) + 14, 0, 14);
    QCOMPARE(got.mid(12, 28), bytesOf(&ctl, 28));
    QCOMPARE(got.mid(40, 2), cfg.left(2));                              // flash CRC stays big-endian
    QCOMPARE(got.mid(42, len), bytesOf(img.payload, len));
    QCOMPARE(got.mid(2218, 212), bytesOf(&img.board, 212));
    if (!nt) // behind the LT payload: what the flash holds, unswapped
        QCOMPARE(got.mid(1252, 966), f.flash.bytes(0x70000 + 1212, 966));
}

void TestDevConfig::badInput_data()
{
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("write");
    QTest::addColumn<TSimFault>("fault");
    QTest::addColumn<QStringList>("lines");   // after the connect
    QTest::addColumn<QString>("end");         // the last event
    QTest::addColumn<bool>("up");             // the link afterwards

    // The 99, 99 selects no command used here, so rows without a fault can add it like the others.
    const TSimFault none = TSimFault::make(TSimFault::WriteError, 99, 99, 0);
    // Aims at flash commands, Id 0 with Op 1. The first skip matches pass untouched, then the
    // fault applies the given number of times.
    auto spi = [](TSimFault::Kind k, int skip, int v, int times = 1) {
        TSimFault f = TSimFault::make(k, 0, 1, v);
        f.skip = skip;
        f.times = times;
        return f;
    };
    const QString readLost = QString::fromUtf8("Ошибка передачи команды: 1024 ошибка=-110");
    QTest::newRow("read, no device") << false << false << none << QStringList{NoDevice} << "readErr" << false;
    QTest::newRow("write, no device") << false << true << none << QStringList{NoDevice} << "Err3" << false;
    // The controller stops answering: the read times out for real once,
    // the link goes down and its own check connects the controller again.
    QTest::newRow("read, silent controller") << true << false << spi(TSimFault::NoReply, 3, 0, 100)
        << QStringList{ReadStarted, readLost, Lost, Connected} << "readErr" << true;
    // A reply too short for its chunk ends the read; the link stays.
    QTest::newRow("read, short reply") << true << false << spi(TSimFault::ReplyBytes, 4, 60)
        << QStringList{ReadStarted, QString::fromUtf8("Ошибка приема READ: получено 60 байт из 263")}
        << "readErr" << true;
    // The failing confirmation ends the write, but no disconnect line is expected, unlike for the
    // silent read.
    QTest::newRow("write, silent controller") << true << true << spi(TSimFault::ReadError, 5, -110, 100)
        << QStringList{QString::fromUtf8("Процесс загрузки запущен"),
                       QString::fromUtf8("Ошибка подтверждения PP=>-110")}
        << "Err3" << true;
}

void TestDevConfig::badInput()
{
    QFETCH(bool, connect);
    QFETCH(bool, write);
    QFETCH(TSimFault, fault);
    QFETCH(QStringList, lines);
    QFETCH(QString, end);
    QFETCH(bool, up);
    // Mode 9 writes without version checks, so the injected fault is what ends the write.
    TFlashRig f(P::Nt, 512, 9);
    const TDevFile img = makeImage(true);
    f.flash.load(0x70000, flashForm(img, true));
    if (connect)
        QVERIFY(f.connect());
    // Added after the connect, so the connect cannot use up the matches that skip counts.
    f.rig.ctl.addFault(fault);
    if (write)
        f.rig.link.reqWrite(reinterpret_cast<const quint8 *>(&img), int(sizeof img));
    else
        f.rig.link.reqRead();
    QVERIFY(f.idle());
    QCOMPARE(f.rig.probe.lines(), lines);
    // Keeps only start, end and error events; messages and progress are filtered out because their
    // number depends on where the fault strikes.
    QStringList ends;
    for (const QString &e : f.rig.probe.events)
        if (!e.startsWith("mes:") && !e.startsWith("conn:") && !e.startsWith("Cnt") && !e.startsWith("readCnt"))
            ends << e;
    QCOMPARE(ends.last(), end);
    QVERIFY(!ends.contains("readStp") && !ends.contains("Stp3"));
    // One open handle means the link is connected, also where it went down and came back by
    // itself.
    QCOMPARE(TSimUsb::bus().openHandles(), up ? 1 : 0);
    if (up) {
        // A further request shows that the link still works after the failure.
        f.rig.link.reqConn();
        QVERIFY(f.idle());
        QCOMPARE(f.rig.probe.states().last(), true);
    }
}

void TestDevConfig::readPostedDuringWrite()
{
    // A read posted while a write runs starts only after the write has
    // ended, and reads what the write stored.
    TFlashRig f(P::Nt, 512, 1);
    const TDevFile img = makeImage(true);
    QVERIFY(f.connect());
    TSimFault gate = TSimFault::make(TSimFault::Gate, 0, 1);
    gate.skip = 3;      // inside the write: after RDSR, WREN, PE
    f.rig.ctl.addFault(gate);
    f.rig.link.reqWrite(reinterpret_cast<const quint8 *>(&img), int(sizeof img));
    // Returns once the controller holds a command of the write, which guarantees that the read is
    // posted in mid-write and not before or after it.
    QVERIFY(f.rig.ctl.waitGated(10000));
    f.rig.link.reqRead();
    // Taken while the write is held at the gate, so commands from this index on are the rest of
    // the write and then the read.
    const int before = f.rig.ctl.commands().size();
    f.rig.ctl.release();
    QVERIFY(f.idle());

    QStringList order;
    for (const QString &e : f.rig.probe.events)
        if (e.startsWith("Stt3") || e == "Stp3" || e.startsWith("readStt") || e == "readStp")
            order << e;
    QCOMPARE(order, (QStringList{"Stt3:1025", "Stp3", "readStt:1025", "readStp"}));
    // The read's identification follows the write's last flash step.
    const QList<TSimCommand> cmds = f.rig.ctl.commands();
    // Finds the first identification, Id 0 with Op 0, after the gate. The write's own
    // identification lies before this range and cannot be mistaken for the read's.
    int firstIdent = -1;
    for (int i = before; i < cmds.size() && firstIdent < 0; ++i)
        if (cmds[i].Id == 0 && cmds[i].Op == 0)
            firstIdent = i;
    // Strictly greater, so at least one flash step of the write was logged in between.
    QVERIFY(firstIdent > before);
    // Op 1 marks flash access; any other command here would mean that the read had cut into the
    // write.
    for (int i = before; i < firstIdent; ++i)
        QCOMPARE(int(cmds[i].Op), 1);
    QCOMPARE(f.rig.probe.lastImage.mid(int(TDevFile_PayloadOffset), 64),
             QByteArray(reinterpret_cast<const char *>(img.payload), 64));
}

void TestDevConfig::failedReadKeepsLastImage()
{
    // A read that fails hands nothing over: the last image read stays.
    TFlashRig f;
    const TDevFile img = makeImage(true);
    f.flash.load(0x70000, flashForm(img, true));
    QVERIFY(f.connect());
    f.rig.link.reqRead();
    QVERIFY(f.idle());
    const QByteArray first = f.rig.probe.lastImage;
    QCOMPARE(first.mid(42, 2176), bytesOf(img.payload, 2176));

    // Offset 0x100 is payload byte 254 behind the 2 CRC bytes. The word there is 0x11FB, stored as
    // 11 FB, so it now reads as 00 FB and the CRC no longer matches.
    f.flash.setStuckByte(0x70100, 0x00);
    f.rig.link.reqRead();
    QVERIFY(f.idle());
    // Events were not cleared between the reads, so these counts cover both: the first ended well
    // and the second failed.
    QCOMPARE(f.rig.probe.events.count("readStp"), 1);
    QCOMPARE(f.rig.probe.events.count("readErr"), 1);
    QCOMPARE(f.rig.probe.lastImage, first);
    QVERIFY(f.rig.probe.lines().last().startsWith(QString::fromUtf8("Конфигурация повреждена, CRC: 0x")));
}

void TestDevConfig::handedOverImagesOutlastLaterReads()
{
    // A read, a write of another configuration and a second read all run
    // before the GUI thread takes the first image: each receiver still finds
    // the payload of its own read.
    TFlashRig f;
    const TDevFile first = makeImage(true, 1);
    const TDevFile second = makeImage(true, 2);
    f.flash.load(0x70000, flashForm(first, true));
    QVERIFY(f.connect());
    QList<QByteArray> seen;
    // Belongs to the test thread, so a signal from the link's thread is queued here instead of
    // running at once. Declared after seen, it is destroyed first, which ends the connection
    // before the list goes.
    QObject ctx;
    // Copies the payload on delivery, so the later comparison does not depend on how long the
    // image lives.
    connect(&f.rig.link, &TDevThread::readStp, &ctx, [&seen](TDevFile *dev) { seen << bytesOf(dev->payload, 2176); });
    f.rig.link.reqRead();
    f.rig.link.reqWrite(reinterpret_cast<const quint8 *>(&second), int(sizeof second));
    f.rig.link.reqRead();
    // Blocks this thread without running its event loop until the link's thread has finished all
    // three requests; both end signals are then still queued.
    QVERIFY(f.rig.link.wait(10000));      // no event of this thread has run meanwhile
    QVERIFY(seen.isEmpty());
    // Runs the event loop, and only now do the receivers see their images.
    QVERIFY(f.idle());
    // The first entry would equal the second if both reads handed over one shared buffer.
    QCOMPARE(seen, (QList<QByteArray>{bytesOf(first.payload, 2176), bytesOf(second.payload, 2176)}));
}

QTEST_MAIN(TestDevConfig)
#include "tst_devconfig.moc"
