// The MCU firmware loader against the simulated controller's MCU bootloader.
#include <QElapsedTimer>
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "link/TMem.h"
#include "link/WDevTaskMcu.h"

#include "support/TLinkRig.h"
#include "support/TSimMcuBootloader.h"

using P = TSimController::Personality;
using McuFault = TSimMcuBootloader::Fault;
// These declarations let the fault types travel through QVariant, which QTest::addColumn and
// QFETCH use to carry row values into the tests.
Q_DECLARE_METATYPE(McuFault)
Q_DECLARE_METATYPE(QList<McuFault>)
Q_DECLARE_METATYPE(TSimFault)

namespace {
// The status texts are compared as complete entries of the line lists, so a change of even one
// character in the loader's wording fails the tests that expect it.
const QString Started = QString::fromUtf8("Процесс загрузки MCU запущен");
const QString CheckStarted = QString::fromUtf8("Процесс проверки запущен");
const QString NoErrors = QString::fromUtf8("Ошибок при проверке не обнаружено.");
const QString Finished = QString::fromUtf8("Проверка данных завершена.");
const QString Mismatch = QString::fromUtf8("Ошибка сверки данных.");
const QString Aborted = QString::fromUtf8("Ошибка, проверка данных прекращена.");
const QString McuVersion = QString::fromUtf8("Ошибка, версия ПО MCU не поддерживается");
const quint32 Base = 0x08000000;

// The number is the image length without padding: tails expects written(5) for a 5-byte image even
// though its last word is filled up to 8 bytes.
QString written(int n)
{
    return QString::fromUtf8("Процесс загрузки завершен, передано %1 байт.").arg(n);
}

QString retries(int n)
{
    return QString::fromUtf8("Количество повторных запросов =%1").arg(n);
}

// k runs from 1 to 4 in these tests. The fifth failure of a step ends the load and gets no such
// line.
QString retry(int k)
{
    return QString::fromUtf8("Ошибка, повтор команды %1").arg(k);
}

// The step names the part of the read that failed. A mismatch of the data passes QString()
// instead, which leaves the two spaces around the marker side by side in the expected text.
QString verifyRetry(const QString &step, int k)
{
    return QString::fromUtf8("Ошибка %1 Повтор команды, попытка номер %2").arg(step).arg(k);
}

// Builds one entry in the form of the bootloader's event log. The address is padded to eight
// digits and upper-cased before it is joined, so the verb stays in lower case: event("write",
// 0x08003f80, 124) gives "write 08003F80 124".
QString event(const char *what, quint32 addr, int n)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(what), QStringLiteral("%1").arg(addr, 8, 16, QLatin1Char('0')).toUpper())
        .arg(n);
}

QString writeEvent(quint32 addr, int n)
{
    return event("write", addr, n);
}

QString readEvent(quint32 addr, int n)
{
    return event("read", addr, n);
}

// Fills the image from a linear congruential generator, so the same length and seed give the same
// bytes in every run. The unsigned state wraps modulo 2^32, and each byte is taken from bits 16 to
// 23: seed 1 gives the state 1103527590 and the first byte 0xC6.
QByteArray image(int n, quint32 seed = 1)
{
    QByteArray b(n, '\0');
    quint32 x = seed;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

// skip lets that many matching steps pass before the fault strikes, and times is how often it then
// strikes. With skip 1 and times 5, the second matching step and its four retries fail.
McuFault fault(McuFault::Kind k, int cmd, TSimMcuBootloader::Phase p, int skip = 0, int times = 1)
{
    return McuFault::make(k, cmd, p, skip, times);
}

// A connected NT controller with its MCU; the loader's waits are recorded.
struct McuRig
{
    // The pause hook and the transfer size are in place before the connection is made. The probe
    // is emptied last, so the event lists of a test start with its own load and not with the
    // connecting.
    explicit McuRig(quint16 transferSize = 0)
    {
        // The hook records the wait instead of sleeping. It captures this, so a rig has to stay
        // where it was constructed and must not be copied or moved.
        rig.link.setPause([this](int ms) { pauses << ms; });
        if (transferSize)
            rig.ctl.setTransferSize(transferSize);
        rig.connect();
        rig.probe.events.clear();
    }

    // The result only tells whether the link became idle in time. A load that ends with Err2
    // returns true as well, so callers have to check outcome() for success. A temporary image
    // passed in lives until the full expression ends, which covers the wait.
    bool load(const QByteArray &img, int timeoutMs = 60000)
    {
        rig.link.reqMcu(img.constData(), img.size());
        return rig.probe.waitIdle(timeoutMs);
    }

    // The TMem #2 signals without the byte counts.
    QStringList outcome() const
    {
        QStringList out;
        // The Stt2 signal carries a number after its name, so it is matched by prefix, while the
        // other three are matched whole.
        for (const QString &e : rig.probe.events)
            if (e == QLatin1String("Chk2") || e == QLatin1String("Stp2") || e == QLatin1String("Err2")
                || e.startsWith(QLatin1String("Stt2")))
                out << e;
        return out;
    }

    // Returns the byte counts in the order they were reported. The prefix "Cnt2:" is five
    // characters long, so "Cnt2:128" yields 128.
    QList<uint> counts() const
    {
        QList<uint> out;
        for (const QString &e : rig.probe.events)
            if (e.startsWith(QLatin1String("Cnt2:")))
                out << e.mid(5).toUInt();
        return out;
    }

    // The order of these members matters: mcu is built from rig.ctl, so rig has to be constructed
    // first and destroyed after it. Both exist before the constructor body connects.
    TLinkRig rig;
    TSimMcuBootloader mcu{rig.ctl};
    QList<int> pauses;
};
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Every test builds its own McuRig, so flash contents, faults and recorded
// events never carry over from one row to the next.
class TestDevMcu : public QObject
{
    Q_OBJECT

private slots:
    void example20000();
    void stepRetries_data();
    void stepRetries();
    void fiveFailures_data();
    void fiveFailures();
    void tails_data();
    void tails();
    void smallTransferSize();
    void verification_data();
    void verification();
    void transportFailures_data();
    void transportFailures();
    void modes_data();
    void modes();
    void replySizeBeyondData();
    void versionRefused();
    void noDevice();
    void beyondFlash();
    void load256KiB();
    void windowFollowsItsOwnLoad();
};

void TestDevMcu::example20000()
{
    McuRig r;
    const QByteArray img = image(20000);
    QVERIFY(r.load(img));

    // The first sector holds 16384 bytes. 127 writes of 128 cover 16256 of them, and the last 128
    // go out as 124 + 4. The remaining 3616 bytes are 28 writes of 128 and one of 32.
    QStringList expected{QStringLiteral("erase 0")};
    for (int k = 0; k < 127; ++k)
        expected << writeEvent(Base + 128 * k, 128);
    expected << writeEvent(0x08003F80, 124) << writeEvent(0x08003FFC, 4) << QStringLiteral("erase 1");
    for (int k = 0; k < 28; ++k)
        expected << writeEvent(0x08004000 + 128 * k, 128);
    expected << writeEvent(0x08004E00, 32);
    QStringList programming;
    // Erases and writes are gathered into one list, so the comparison also proves that each sector
    // is erased before its first write and that sector 1 is erased only after sector 0 is full.
    for (const QString &e : r.mcu.events())
        if (e.startsWith(QLatin1String("erase")) || e.startsWith(QLatin1String("write")))
            programming << e;
    QCOMPARE(programming, expected);

    // Reading back ignores the sector border: 156 reads of 128 make 19968 bytes, and 32 remain.
    QStringList reads;
    for (int k = 0; k < 156; ++k)
        reads << readEvent(Base + 128 * k, 128);
    reads << readEvent(Base + 19968, 32);
    QCOMPARE(r.mcu.events("read"), reads);

    // Reset into the bootloader first, release last, with the two waits.
    const QStringList ev = r.mcu.events();
    QCOMPARE(ev.mid(0, 6), (QStringList{"lines 30C0 0080", "lines 30C0 00C0", "sync", "get", "version", "id"}));
    QCOMPARE(ev.last(), QStringLiteral("release"));
    QCOMPARE(r.pauses, (QList<int>{50, 100}));
    // The release goes out with the header the last reply left: Id 0, Op 7
    // (the tunnel's), its data the words 0x0000 and 0xFFFF.
    const TSimCommand release = r.rig.ctl.commands().last();
    QCOMPARE(int(release.Id), 0);
    QCOMPARE(int(release.Op), 7);
    QCOMPARE(int(release.WdS), 4);
    QCOMPARE(release.data, QByteArray::fromHex("0000FFFF"));
    QVERIFY(!r.mcu.synced());      // out of its bootloader

    QCOMPARE(r.mcu.flash(Base, 20000), img);
    QCOMPARE(r.mcu.flash(Base + 20000, 16), QByteArray(16, char(0xFF)));
    QCOMPARE(r.mcu.overwrites(), 0);
    QCOMPARE(r.rig.probe.lines(), (QStringList{Started, written(20000), CheckStarted, retries(0), NoErrors, Finished}));
    QCOMPARE(r.outcome(), (QStringList{"Stt2:1025", "Chk2", "Stp2"}));
    const QList<uint> c = r.counts();
    // The count begins 0, 128, so the second 0 has to come later: the count returns to zero
    // exactly once before it ends at the full 20000.
    QCOMPARE(c.first(), 0u);
    QCOMPARE(c.at(1), 128u);
    QCOMPARE(c.count(0u), 2);
    QCOMPARE(c.last(), 20000u);
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

// Each row pairs the faults with the lines expected between the start of the load and the report
// of the written bytes.
void TestDevMcu::stepRetries_data()
{
    QTest::addColumn<QList<McuFault>>("faults");
    QTest::addColumn<QStringList>("lines");
    using B = TSimMcuBootloader;
    // The number in brackets is unpadded hex. For a command it is the command byte. For a packet
    // it is 8 for an address starting with 0x08, and 7F for a data block of 128 bytes, one less
    // than its size.
    const QString cmdNack = QStringLiteral("Ошибка Boot Cmd[0x%1]=>0x1F");
    const QString pktNack = QStringLiteral("Ошибка Boot Pkt[0x%1]=>0x1F");
    const QString noData = QString::fromUtf8("Ошибка Boot Cmd RdN=0");

    QTest::newRow("write command NACK") << QList<McuFault>{fault(McuFault::Nak, 0x31, B::Command)}
                                        << QStringList{cmdNack.arg("31"), retry(1)};
    QTest::newRow("write address NACK") << QList<McuFault>{fault(McuFault::Nak, 0x31, B::Address, 2)}
                                        << QStringList{pktNack.arg("8"), retry(1)};
    QTest::newRow("write data NACK") << QList<McuFault>{fault(McuFault::Nak, 0x31, B::Payload, 3)}
                                     << QStringList{pktNack.arg("7F"), retry(1)};
    QTest::newRow("erase list NACK twice") << QList<McuFault>{fault(McuFault::Nak, 0x44, B::Payload, 0, 2)}
                                           << QStringList{pktNack.arg("0"), retry(1), pktNack.arg("0"), retry(2)};
    QTest::newRow("erase command silent") << QList<McuFault>{fault(McuFault::Silent, 0x44, B::Command)}
                                          << QStringList{noData, retry(1)};
    QTest::newRow("sync silent") << QList<McuFault>{fault(McuFault::Silent, 0x7F, B::Command)}
                                 << QStringList{noData, retry(1)};
    QTest::newRow("get NACK") << QList<McuFault>{fault(McuFault::Nak, 0x00, B::Command)}
                              << QStringList{cmdNack.arg("0"), retry(1)};
    // The erase's ACK comes after the 5000 ms read: the retry drains it
    // first (header and ACK), so the replies stay in step.
    QTest::newRow("erase ACK after the time-out") << QList<McuFault>{fault(McuFault::Slow, 0x44, B::Payload)}
        << QStringList{QStringLiteral("Ошибка Boot Pkt Res=>0xFFFFFFFFFFFFFF92"), retry(1),
                       QString::fromUtf8("Сброшен запоздалый ответ контроллера: 9 байт")};
    // Four failures are the most a step survives, since the fifth attempt still succeeds.
    // fiveFailures covers the case with one failure more.
    QStringList four;
    for (int k = 1; k <= 4; ++k)
        four << cmdNack.arg("2") << retry(k);
    QTest::newRow("get id NACK four times") << QList<McuFault>{fault(McuFault::Nak, 0x02, B::Command, 0, 4)} << four;
}

// Every row has to end in a successful load with the full image in flash. The line list is
// compared exactly, so an unexpected message fails the row too.
void TestDevMcu::stepRetries()
{
    QFETCH(QList<McuFault>, faults);
    QFETCH(QStringList, lines);
    McuRig r;
    for (const McuFault &f : faults)
        r.mcu.addFault(f);
    // 1000 bytes make seven writes of 128 and one of 104, all within the first sector.
    const QByteArray img = image(1000);
    QVERIFY(r.load(img));

    // retries(0) holds even in rows where programming steps were repeated: that total covers the
    // verification only.
    const QStringList rest{written(1000), CheckStarted, retries(0), NoErrors, Finished};
    QCOMPARE(r.rig.probe.lines(), QStringList{Started} + lines + rest);
    QCOMPARE(r.outcome(), (QStringList{"Stt2:1025", "Chk2", "Stp2"}));
    QCOMPARE(r.mcu.flash(Base, 1000), img);
    // Every chunk is written once: a failed step wrote nothing.
    QCOMPARE(r.mcu.events("write").size(), 8);
    QCOMPARE(r.mcu.overwrites(), 0);
}

// The programming column tells whether the load gets far enough to report byte counts. The first
// two rows fail before anything is written. In the third, the first chunk passes and all five
// attempts at the second one fail.
void TestDevMcu::fiveFailures_data()
{
    QTest::addColumn<McuFault>("failure");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("programming");
    using B = TSimMcuBootloader;
    QTest::newRow("sync") << fault(McuFault::Nak, 0x7F, B::Command, 0, 5) << QStringLiteral("Ошибка Boot Cmd[0x7F]=>0x1F")
                          << false;
    QTest::newRow("get version silent") << fault(McuFault::Silent, 0x01, B::Command, 0, 5)
                                        << QStringLiteral("Ошибка Boot Cmd RdN=0") << false;
    QTest::newRow("write of the second chunk") << fault(McuFault::Nak, 0x31, B::Payload, 1, 5)
                                               << QStringLiteral("Ошибка Boot Pkt[0x7F]=>0x1F") << true;
}

void TestDevMcu::fiveFailures()
{
    QFETCH(McuFault, failure);
    QFETCH(QString, line);
    QFETCH(bool, programming);
    McuRig r;
    r.mcu.addFault(failure);
    QVERIFY(r.load(image(1000)));

    // Five attempts give five failure lines but only four retry lines, because the last failure
    // ends the load.
    QStringList expected{Started};
    for (int k = 1; k <= 4; ++k)
        expected << line << retry(k);
    expected << line;
    QCOMPARE(r.rig.probe.lines(), expected);
    QCOMPARE(r.outcome().last(), QStringLiteral("Err2"));
    QVERIFY(!r.outcome().contains("Chk2"));
    QCOMPARE(r.counts().isEmpty(), !programming);
    // The MCU is left as it is: no release, no verification; the link stays up.
    QVERIFY(!r.mcu.events().contains("release"));
    QCOMPARE(r.mcu.events("read").size(), 0);
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevMcu::tails_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lastRead");
    // The lengths lie around the borders of the 4-byte word, the 128-byte block and the 16384-byte
    // sector. For example, 130 leaves 2 bytes after the first block and 6 is read whole, while 131
    // leaves 3, an odd rest, so its last read has 2 bytes.
    for (int n : {1, 2, 3, 5, 6, 7, 127, 129, 130, 131, 16383, 16385})
        // The last read: the even rest, or 2 bytes for an odd one.
        QTest::newRow(qPrintable(QString::number(n))) << n << (n % 128 == 0 ? 128 : n % 2 ? 2 : n % 128);
}

void TestDevMcu::tails()
{
    QFETCH(int, length);
    QFETCH(int, lastRead);
    McuRig r;
    // The image sits in a heap block of exactly its length.
    const QByteArray img = image(length, quint32(length));
    QVERIFY(r.load(img));

    QCOMPARE(r.outcome().last(), QStringLiteral("Stp2"));
    QVERIFY(r.rig.probe.lines().contains(written(length)));
    // The length rounded up to whole 4-byte words. For 5 bytes this is 8, so the check below looks
    // at 7 bytes after the image: 3 of padding and the 4 of the next word, all of which have to
    // read 0xFF.
    const int padded = (length + 3) / 4 * 4;
    QCOMPARE(r.mcu.flash(Base, length), img);
    QCOMPARE(r.mcu.flash(Base + quint32(length), padded - length + 4), QByteArray(padded - length + 4, char(0xFF)));
    const QStringList reads = r.mcu.events("read");
    // The space in front of the number keeps a size of 2 from matching one that merely ends in
    // that digit, such as 32.
    QVERIFY(reads.last().endsWith(QStringLiteral(" %1").arg(lastRead)));
    QCOMPARE(r.counts().last(), uint(length));
    QCOMPARE(r.mcu.overwrites(), 0);
}

void TestDevMcu::smallTransferSize()
{
    // Transfer size 64: chunk limit 54, writes of 52 bytes, reads of 54.
    McuRig r(64);
    const QByteArray img = image(300);
    QVERIFY(r.load(img));
    QStringList writes;
    // 52 is the largest multiple of 4 within the limit of 54, because writes go out in whole
    // words. Five of them make 260 bytes, and 40 remain.
    for (int k = 0; k < 5; ++k)
        writes << writeEvent(Base + 52 * k, 52);
    writes << writeEvent(Base + 260, 40);
    QCOMPARE(r.mcu.events("write"), writes);
    QStringList reads;
    // Reads need no whole words and use the full 54 bytes: five make 270, and 30 remain. Reads and
    // writes therefore start at different addresses after the first one.
    for (int k = 0; k < 5; ++k)
        reads << readEvent(Base + 54 * k, 54);
    reads << readEvent(Base + 270, 30);
    QCOMPARE(r.mcu.events("read"), reads);
    QCOMPARE(r.mcu.flash(Base, 300), img);
    QCOMPARE(r.outcome().last(), QStringLiteral("Stp2"));
}

// The lines are those that follow the start of the check, through to the end. Where two faults are
// given, each counts its own phase: a command refused by NACK never reaches the data phase, so
// with skip 1 for both, the NACK and the corruption hit the same second read, one on the first
// attempt and one on the retry.
void TestDevMcu::verification_data()
{
    QTest::addColumn<QList<McuFault>>("faults");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("ok");
    using B = TSimMcuBootloader;
    const QString read = QString::fromUtf8("команды Read.");
    const QString addr = QString::fromUtf8("команды ADDR.");
    const QString uart = QString::fromUtf8("интерфейса UART.");

    QTest::newRow("read-back corrupted once")
        << QList<McuFault>{fault(McuFault::Corrupt, 0x11, B::Payload, 3)}
        << QStringList{Mismatch, verifyRetry(QString(), 1), retries(1), NoErrors, Finished} << true;
    QTest::newRow("read command NACK")
        << QList<McuFault>{fault(McuFault::Nak, 0x11, B::Command, 2)}
        << QStringList{"Ошибка Boot Cmd[0x11]=>0x1F", verifyRetry(read, 1), retries(1), NoErrors, Finished} << true;
    QTest::newRow("read address NACK")
        << QList<McuFault>{fault(McuFault::Nak, 0x11, B::Address)}
        << QStringList{"Ошибка Boot Pkt[0x8]=>0x1F", verifyRetry(addr, 1), retries(1), NoErrors, Finished} << true;
    QTest::newRow("read count unanswered")
        << QList<McuFault>{fault(McuFault::Silent, 0x11, B::Payload, 5)}
        << QStringList{"Ошибка Boot Pkt RdN=0", verifyRetry(uart, 1), retries(1), NoErrors, Finished} << true;
    // A difference after a failed step does not repeat that step's text.
    QTest::newRow("read NACK, then a difference")
        << QList<McuFault>{fault(McuFault::Nak, 0x11, B::Command, 1), fault(McuFault::Corrupt, 0x11, B::Payload, 1)}
        << QStringList{"Ошибка Boot Cmd[0x11]=>0x1F", verifyRetry(read, 1), Mismatch, verifyRetry(QString(), 2),
                       retries(2), NoErrors, Finished}
        << true;
    // Four mismatches are each followed by a retry. The fifth is followed by the total of 4 and
    // the abort line, so the total counts repeats and not failures.
    QStringList abort;
    for (int k = 1; k <= 4; ++k)
        abort << Mismatch << verifyRetry(QString(), k);
    abort << Mismatch << retries(4) << Aborted;
    QTest::newRow("read-back corrupted five times")
        << QList<McuFault>{fault(McuFault::Corrupt, 0x11, B::Payload, 4, 5)} << abort << false;
    QStringList retried;
    for (int k = 1; k <= 4; ++k)
        retried << "Ошибка Boot Cmd[0x11]=>0x1F" << verifyRetry(read, k);
    retried << "Ошибка Boot Cmd[0x11]=>0x1F" << retries(4) << Aborted;
    QTest::newRow("read command NACK five times")
        << QList<McuFault>{fault(McuFault::Nak, 0x11, B::Command, 0, 5)} << retried << false;
}

void TestDevMcu::verification()
{
    QFETCH(QList<McuFault>, faults);
    QFETCH(QStringList, lines);
    QFETCH(bool, ok);
    McuRig r;
    for (const McuFault &f : faults)
        r.mcu.addFault(f);
    QVERIFY(r.load(image(1000)));

    const QStringList all = r.rig.probe.lines();
    const int from = all.indexOf(CheckStarted);
    // The start line of the load stands at index 0, so a valid position is above it. A missing
    // line gives -1, and mid(0) would then compare the whole list and hide the real cause.
    QVERIFY(from > 0);
    QCOMPARE(all.mid(from + 1), lines);
    QCOMPARE(r.outcome().last(), QString(ok ? "Stp2" : "Err2"));
    // The MCU is released only after a successful verification. After an abort it stays in its
    // bootloader.
    QCOMPARE(r.mcu.events().contains("release"), ok);
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

// Failures of the reset and of the release end the load at once, while a failed tunnel exchange is
// repeated like any other step. The release row ends in Err2 although the data was written and
// verified without errors.
void TestDevMcu::transportFailures_data()
{
    QTest::addColumn<TSimFault>("failure");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("ok");
    // Op 6 carries the reset and op 7 the tunnel. skip picks which exchange of that kind fails,
    // counted from 0, and -5 is the error that shows up in the expected text.
    auto writeError = [](int op, int skip) {
        TSimFault f = TSimFault::make(TSimFault::WriteError, 0, op, -5);
        f.skip = skip;
        return f;
    };
    QTest::newRow("reset 0") << writeError(6, 0) << QStringList{Started, "Ошибка MCU[RST=0]=>-5"} << false;
    QTest::newRow("reset 1") << writeError(6, 1) << QStringList{Started, "Ошибка MCU[RST=1]=>-5"} << false;
    // 1000 bytes: sync, Get, Get Version, Get ID, one erase (2), eight
    // writes and eight reads (3 each): the release is tunnel exchange 55.
    QTest::newRow("release") << writeError(7, 54)
                             << QStringList{Started, written(1000), CheckStarted, retries(0), NoErrors,
                                            "Ошибка Stop Bootload-5"}
                             << false;
    // The first tunnel exchange is the sync, so skip 1 puts the false size on the reply to Get.
    // That step is repeated once and the load goes on.
    TSimFault allOnes = TSimFault::make(TSimFault::ReplyRdS, 0, 7, 0xFFFF);
    allOnes.skip = 1;
    QTest::newRow("reply RdS 0xFFFF") << allOnes
                                      << QStringList{Started, "Ошибка Boot Cmd RdN=65535", retry(1), written(1000),
                                                     CheckStarted, retries(0), NoErrors, Finished}
                                      << true;
    // This hits the sync. The hex number in the line is -5 written as a 64-bit two's complement
    // value.
    QTest::newRow("tunnel") << writeError(7, 0)
                            << QStringList{Started, "Ошибка Boot Cmd Res=>0xFFFFFFFFFFFFFFFB", retry(1),
                                           written(1000), CheckStarted, retries(0), NoErrors, Finished}
                            << true;
}

void TestDevMcu::transportFailures()
{
    QFETCH(TSimFault, failure);
    QFETCH(QStringList, lines);
    QFETCH(bool, ok);
    McuRig r;
    r.rig.ctl.addFault(failure);
    QVERIFY(r.load(image(1000)));
    QCOMPARE(r.rig.probe.lines(), lines);
    QCOMPARE(r.outcome().last(), QString(ok ? "Stp2" : "Err2"));
    // The loader keeps the link through its own transfer failures.
    QCOMPARE(r.rig.probe.states(), QList<bool>());
}

void TestDevMcu::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("user") << 1;
    QTest::newRow("service 9") << 9;
    QTest::newRow("service 10") << 10;
}

void TestDevMcu::modes()
{
    QFETCH(int, mode);
    McuRig r;
    r.rig.link.setMode(quint8(mode));
    // Mode 9 and 10 skip the version check: an old MCU firmware loads.
    r.rig.ctl.setMcuVersion(4, 2, 0);
    QVERIFY(r.load(image(20000)));

    QStringList details;
    // In mode 10 the loader also prints what the bootloader answered. There are two erase lines
    // because 20000 bytes reach past the 16384 of the first sector.
    if (mode == 10)
        details << "Boot command enabled=0x31; 0x0; 0x1; 0x2; 0x11; 0x21; 0x31; 0x44; 0x63; 0x73; 0x82; 0x92; "
                << "Get Version=0x31; 0x0; 0x0; "
                << "Get MCU ID=0x1; 0x4; 0x13; "
                << "Erase Page[0] OK"
                << "Erase Page[1] OK";
    // In user mode the refusal comes before the start line and before any reset or tunnel
    // exchange, so the running MCU is not disturbed.
    if (mode == 1) {
        QCOMPARE(r.rig.probe.lines(), QStringList{McuVersion});
        QCOMPARE(r.outcome(), QStringList{"Err2"});
        QCOMPARE(r.rig.ctl.count(0, 6) + r.rig.ctl.count(0, 7), 0);
        return;
    }
    const QStringList rest{written(20000), CheckStarted, retries(0), NoErrors, Finished};
    QCOMPARE(r.rig.probe.lines(), QStringList{Started} + details + rest);
    QCOMPARE(r.outcome().last(), QStringLiteral("Stp2"));
}

void TestDevMcu::replySizeBeyondData()
{
    // Get, Get Version and Get ID replies claim 300 bytes: the lists stop at
    // the bytes received.
    McuRig r;
    r.rig.link.setMode(10);
    // Skipping 1, 2 and 3 exchanges passes over the sync and puts one false size on each of the
    // next three replies.
    for (int skip = 1; skip <= 3; ++skip) {
        TSimFault f = TSimFault::make(TSimFault::ReplyRdS, 0, 7, 300);
        f.skip = skip;
        r.rig.ctl.addFault(f);
    }
    QVERIFY(r.load(image(100)));
    const QStringList lines = r.rig.probe.lines();
    // The three lists follow the start line directly, so a claimed size of 300 causes no retry,
    // unlike the 0xFFFF in transportFailures_data.
    QCOMPARE(lines.mid(1, 3),
             (QStringList{"Boot command enabled=0x31; 0x0; 0x1; 0x2; 0x11; 0x21; 0x31; 0x44; 0x63; 0x73; 0x82; 0x92; ",
                          "Get Version=0x31; 0x0; 0x0; ", "Get MCU ID=0x1; 0x4; 0x13; "}));
    QCOMPARE(r.outcome().last(), QStringLiteral("Stp2"));
}

// An unsupported DSP version stops the load before the bootloader sees anything, and the only
// signal is Err2, without a start.
void TestDevMcu::versionRefused()
{
    McuRig r;
    r.rig.ctl.setDspVersion(4, 2, 0);
    QVERIFY(r.load(image(100)));
    QCOMPARE(r.rig.probe.lines(), QStringList{"Ошибка, версия ПО DSP не поддерживается"});
    QCOMPARE(r.outcome(), QStringList{"Err2"});
    QVERIFY(r.mcu.events().isEmpty());
}

void TestDevMcu::noDevice()
{
    McuRig r;
    // Mode 10 skips the MCU version check, so the error has to come from the absent controller.
    r.rig.link.setMode(10);
    TSimUsb::bus().unplug(&r.rig.ctl);
    // Connecting has to report success even with the controller off the bus. Its events are
    // dropped afterwards, so only the refusal of the load is compared.
    QVERIFY(r.rig.connect());
    r.rig.probe.events.clear();
    QVERIFY(r.load(image(100)));
    QCOMPARE(r.outcome(), QStringList{"Err2"});
    QCOMPARE(r.rig.probe.lines(), QStringList{QString::fromUtf8("Ошибка, контроллер VELT K-516A не подключен")});
}

void TestDevMcu::beyondFlash()
{
    // The image is 4 bytes longer than the flash.
    McuRig r;
    const QByteArray img = image(TSimMcuBootloader::FlashSize + 4);
    QVERIFY(r.load(img, 120000));
    QCOMPARE(r.rig.probe.lines(), QStringList{Started});
    QCOMPARE(r.outcome().last(), QStringLiteral("Err2"));
    // The flash is filled completely before the load fails on the last 4 bytes. Its 12 sectors are
    // each erased once, and the count stops at the flash size.
    QCOMPARE(r.counts().last(), uint(TSimMcuBootloader::FlashSize));
    QCOMPARE(r.mcu.events("erase").size(), 12);
    QCOMPARE(r.mcu.flash(0x080FFF00, 256), img.mid(0xFFF00, 256));
    QVERIFY(!r.mcu.events().contains("release"));
}

void TestDevMcu::load256KiB()
{
    McuRig r;
    const int size = 256 * 1024;
    const QByteArray img = image(size);
    // The time is only reported, never checked, so a slow machine cannot fail the test unless it
    // exceeds the time-out of load().
    QElapsedTimer t;
    t.start();
    QVERIFY(r.load(img, 120000));
    const qint64 ms = t.elapsed();
    QCOMPARE(r.outcome().last(), QStringLiteral("Stp2"));
    QCOMPARE(r.mcu.flash(Base, size), img);
    // The expected total is 4 for sync, Get, Get Version and Get ID, 12 for the erases, 6162 for
    // 2054 writes, 6144 for 2048 reads and 1 for the release: 12323, or about 48 per KiB.
    const int tunnel = r.rig.ctl.count(0, 7);
    const int all = tunnel + r.rig.ctl.count(0, 6);
    qInfo("MCU load of 256 KiB: %lld ms (waits skipped), %d USB exchanges, %.1f per KiB; "
          "minimum with one exchange per 128-byte write and read: 16 per KiB",
          ms, all, all / 256.0);
    // Three exchanges per 128-byte write and per read, two per erase, a
    // 124 + 4 split at the end of each of the six sectors written, and the
    // release.
    QCOMPARE(tunnel, 4 + 6 * 2 + (2048 + 6) * 3 + 2048 * 3 + 1);
}

void TestDevMcu::windowFollowsItsOwnLoad()
{
    // A cancelled MCU window's load runs on and succeeds; the next window,
    // opened before it ends, follows only its own load, which fails.
    McuRig r;
    const QByteArray img = image(1000);
    // The sync of the first load passes, and the next five fail, which uses up all attempts of the
    // second load.
    r.mcu.addFault(fault(McuFault::Nak, 0x7F, TSimMcuBootloader::Command, 1, 5));
    // Creating a window already requests its load, as the second window shows, which is never
    // clicked. The click here is the cancel, and reset() then destroys the window while its load
    // is still under way.
    auto first = std::make_unique<WDevTaskMcu>(nullptr, &r.rig.link, img.constData(), img.size());
    first->findChild<QPushButton *>(QStringLiteral("button"))->click();
    first.reset();
    WDevTaskMcu second(nullptr, &r.rig.link, img.constData(), img.size());
    auto *status = second.findChild<QLabel *>(QStringLiteral("status"));
    QVERIFY(r.rig.probe.waitIdle(60000));
    // The link can be idle before the window has handled the last signal, so this keeps the event
    // loop running until the button changes. After that the status text can be compared directly.
    QTRY_COMPARE(second.findChild<QPushButton *>(QStringLiteral("button"))->text(), QString::fromUtf8("Закрыть"));

    QCOMPARE(status->text(), QString::fromUtf8("Ошибка. Загрузка MCU ПО прервана."));
    QCOMPARE(r.outcome(), (QStringList{"Stt2:1025", "Chk2", "Stp2", "Stt2:1025", "Err2"}));
    // The first load ended with the release, the second one never got there.
    QCOMPARE(r.mcu.events("release").size(), 1);
    // The second load fails at the sync, before any erase, so the image from the first one is
    // still there.
    QCOMPARE(r.mcu.flash(Base, 1000), img);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestDevMcu)
#include "tst_devmcu.moc"
