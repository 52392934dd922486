/*
 * Checks the transfer task windows in isolation: status texts, progress percentages, the button,
 * the close timer and the result reported through reqClose. open() builds a window of the wanted
 * kind and pairs it with the object whose signals it follows, and the Task methods then emit
 * start, count, check, stop or error as a transfer would. Emission from the test's own thread
 * reaches the window before the call returns, so most checks follow without an event loop; only
 * the timer and cross-thread tests have to wait. The link and a default image are shared by all
 * tests, while windows live for one test.
 */
#include <QtTest>

#include <QPointer>

#include "link/TDevTaskFollower.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

#include "link/TDevFifoBank.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "link/TMem.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskBrd.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskLoad.h"
#include "link/WDevTaskMcu.h"
#include "link/WDevTaskRead.h"

// A link that accepts no requests: the windows' posts are dropped and the
// tests drive the windows by emitting the link's and TMem signals directly.
struct QuietLink
{
    // Declared before the thread because the thread is built with its address; reverse destruction
    // also lets the bank outlive the thread.
    TDevFifoBank bank;
    TDevThread thr{&bank};
    QuietLink()
    {
        // Stop first, then wait, so that the link's thread is finished before a test emits the
        // link's signals itself.
        thr.stop();
        thr.wait();
    }
};

enum Kind { Read, Load, Brd, Dsp, Mcu, Boot };

// One window under test and the way to drive it.
struct Task
{
    // Sole owner of the window. Tests end a window with the button, which emits reqClose and
    // leaves the object alive; calling close() on it would schedule a deletion through
    // WA_DeleteOnClose while this pointer still owns it.
    std::unique_ptr<WDevTask> win;
    // The window is given a raw pointer into this buffer. Moving the Task out of open() does not
    // relocate the array's heap block, so that pointer stays valid.
    QByteArray firmware;        // bytes given to the firmware windows
    // The driver methods below branch on this: set means the signals of the TMem object, null
    // means the link's own read signals.
    TMem *mem = nullptr;        // null for the read window
    TDevThread *link = nullptr;

    // Children are found by object name, so these four names are a contract with the windows;
    // after a rename findChild returns null and the tests dereference it.
    QLabel *status() const { return win->findChild<QLabel *>(QStringLiteral("status")); }
    QProgressBar *bar() const { return win->findChild<QProgressBar *>(QStringLiteral("progress")); }
    QPushButton *button() const { return win->findChild<QPushButton *>(QStringLiteral("button")); }
    QTimer *timer() const { return win->findChild<QTimer *>(QStringLiteral("closeTimer")); }

    void start(ushort model) { mem ? emit mem->Stt(model) : emit link->readStt(model); }
    // Does nothing for the read window, as the link is given no check signal here.
    void check() { if (mem) emit mem->Chk(); }
    void count(uint n) { mem ? emit mem->Cnt(n) : emit link->readCnt(n); }
    // Only the read window receives dev. Stp carries no argument, so callers may pass an image or
    // null for the other kinds.
    void stop(TDevFile *dev) { mem ? emit mem->Stp() : emit link->readStp(dev); }
    void error() { mem ? emit mem->Err() : emit link->readErr(); }
};

static TDevFile makeImage(bool nt)
{
    TDevFile img;
    // Clears the whole object, padding included, so that later memcmp calls compare defined bytes.
    std::memset(&img, 0, sizeof img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img.ident)).setDefault(nt);
    return img;
}

// The firmware windows get `length` bytes; the identity window the 212-byte block.
static Task open(Kind kind, TDevThread *link, TDevFile *image, int length = 1000)
{
    Task t;
    t.link = link;
    t.firmware = QByteArray(length, '\x5A');
    const char *firmware = t.firmware.constData();
    switch (kind) {
    case Read:
        // No parent is passed here or below: a parent would also delete the window that the
        // unique_ptr owns.
        t.win = std::make_unique<WDevTaskRead>(nullptr, link, image);
        break;
    case Load:
        t.win = std::make_unique<WDevTaskLoad>(nullptr, link, image);
        t.mem = link->mem(TMem::Config);
        break;
    case Brd:
        // The identity block is passed as an address inside the caller's image, so the image has
        // to outlive the window.
        t.win = std::make_unique<WDevTaskBrd>(nullptr, link,
                                              reinterpret_cast<const quint8 *>(&image->board),
                                              TDevBoardId_Size);
        t.mem = link->mem(TMem::Board);
        break;
    case Dsp:
        t.win = std::make_unique<WDevTaskDsp>(nullptr, link, firmware, length);
        t.mem = link->mem(TMem::Dsp);
        break;
    case Mcu:
        t.win = std::make_unique<WDevTaskMcu>(nullptr, link, firmware, length);
        t.mem = link->mem(TMem::Mcu);
        break;
    case Boot:
        t.win = std::make_unique<WDevTaskBoot>(nullptr, link, firmware, length);
        // Boot follows the same object as Dsp, so windows of both kinds open together would both
        // get its signals.
        t.mem = link->mem(TMem::Dsp);
        break;
    }
    // Tests expect this title back as the first argument of reqClose.
    t.win->setWindowTitle(QStringLiteral("task"));
    return t;
}

// Lets Kind be stored in a QVariant, which addColumn and QFETCH need for the data tables.
Q_DECLARE_METATYPE(Kind)

class TestDevTask : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void percentages_data();
    void percentages();
    void progressIgnoredAfterFailure();
    void cancelWhileRunning_data();
    void cancelWhileRunning();
    void closeBeforeTimer_data();
    void closeBeforeTimer();
    void timerCloses();
    void phases_data();
    void phases();
    void errors_data();
    void errors();
    void laterSignalsIgnoredAfterError_data();
    void laterSignalsIgnoredAfterError();
    void verificationRestartsBar();
    void totals_data();
    void totals();
    void readCopiesImageAtStop();
    void readRefusesOtherModels_data();
    void readRefusesOtherModels();
    void firstStatus_data();
    void firstStatus();
    void destroyedWindowGetsNoSignals();
    void readWithoutImageFails();
    void signalsFromLinkThreadArriveQueued();

private:
    // One stopped link serves all tests. Windows are destroyed at the end of their test, which
    // drops their connections, so a later emission reaches only the windows then open.
    QuietLink link;
    // Shared as well, so it must stay unchanged: a test that sends a stop to a read window gives
    // it a buffer of its own, because a successful stop overwrites the buffer.
    TDevFile image = makeImage(true);
};

void TestDevTask::layout()
{
    Task t = open(Dsp, &link.thr, &image);
    QCOMPARE(t.status()->text(), QStringLiteral("Запрос идентификатора устройства"));
    QCOMPARE(t.status()->size(), QSize(266, 20));
    QCOMPARE(t.bar()->minimum(), 0);
    QCOMPARE(t.bar()->maximum(), 100);
    QCOMPARE(t.bar()->value(), 0);
    QCOMPARE(t.button()->text(), QStringLiteral("Отменить"));
    QCOMPARE(t.button()->size(), QSize(75, 23));
    QVERIFY(t.timer()->isSingleShot());
    QVERIFY(!t.timer()->isActive());
    QVERIFY(t.win->testAttribute(Qt::WA_DeleteOnClose));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(t.win->minimumSize(), t.win->maximumSize());
}

void TestDevTask::percentages_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<uint>>("counts");
    QTest::addColumn<QList<int>>("shown");
    // The bar shows count * 100 / total, rounded down: 100 * 100 / 212 = 47.
    QTest::newRow("0 100 212") << 212 << QList<uint>{0, 100, 212} << QList<int>{0, 47, 100};
    // 2 of 212 is 0.94 % and shows 0, 3 is 1.4 % and shows 1; 211 is 99.5 % and must not round up
    // to 100.
    QTest::newRow("truncated") << 212 << QList<uint>{1, 2, 3, 211} << QList<int>{0, 0, 1, 99};
    // The range is judged after truncation. 500 gives 235 and is dropped, leaving 47; 213 gives
    // 100.47, cut to 100 and accepted; 425 gives 200 and is dropped again.
    QTest::newRow("over range keeps last")
        << 212 << QList<uint>{100, 500, 213, 425} << QList<int>{47, 47, 100, 100};
    QTest::newRow("back to zero") << 212 << QList<uint>{212, 0} << QList<int>{100, 0};
    // A total of zero must neither divide by zero nor move the bar.
    QTest::newRow("empty firmware") << 0 << QList<uint>{0, 10} << QList<int>{0, 0};
    QTest::newRow("large image") << 4000000 << QList<uint>{2000000, 3999999} << QList<int>{50, 99};
}

void TestDevTask::percentages()
{
    QFETCH(int, total);
    QFETCH(QList<uint>, counts);
    QFETCH(QList<int>, shown);
    Task t = open(Dsp, &link.thr, &image, total);
    t.start(0x0401);
    for (int i = 0; i < counts.size(); ++i) {
        t.count(counts[i]);
        QCOMPARE(t.bar()->value(), shown[i]);
    }
}

void TestDevTask::progressIgnoredAfterFailure()
{
    // The read total is 2432, so 1216 shows 50. The second count would show 100 if the window
    // still took progress after the error.
    Task t = open(Read, &link.thr, &image);
    t.start(0x0400);
    t.count(1216);
    QCOMPARE(t.bar()->value(), 50);
    t.error();
    t.count(2432);
    QCOMPARE(t.bar()->value(), 50);
    QCOMPARE(t.status()->text(), QStringLiteral("Ошибка. Чтение конфигурации прервано."));
}

void TestDevTask::cancelWhileRunning_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("started");
    QTest::newRow("read waiting") << Read << false;
    QTest::newRow("load started") << Load << true;
    QTest::newRow("boot started") << Boot << true;
    QTest::newRow("mcu waiting") << Mcu << false;
}

void TestDevTask::cancelWhileRunning()
{
    QFETCH(Kind, kind);
    QFETCH(bool, started);
    Task t = open(kind, &link.thr, &image);
    // reqClose carries the title and a success flag; the spy must exist before the click, since
    // the signal is emitted during it.
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    if (started) {
        t.start(0x0401);
        t.count(100);
    }
    t.button()->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("task"));
    // A cancelled task reports false, whether or not the transfer had begun.
    QCOMPARE(closed.at(0).at(1).toBool(), false);
}

void TestDevTask::closeBeforeTimer_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("success");
    QTest::newRow("load success") << Load << true;
    QTest::newRow("load failure") << Load << false;
    QTest::newRow("read success") << Read << true;
    QTest::newRow("boot failure") << Boot << false;
}

void TestDevTask::closeBeforeTimer()
{
    QFETCH(Kind, kind);
    QFETCH(bool, success);
    // A successful read copies the source into this buffer, hence a local one instead of the
    // shared image.
    TDevFile buffer = makeImage(false);
    Task t = open(kind, &link.thr, &buffer);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    t.start(0x0400);
    TDevFile source = makeImage(false);
    success ? t.stop(&source) : t.error();
    QVERIFY(t.timer()->isActive());
    QCOMPARE(t.button()->text(), QStringLiteral("Закрыть"));
    t.button()->click();
    // The click has to stop the timer too; left running, it could ask for the close a second time.
    QVERIFY(!t.timer()->isActive());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(1).toBool(), success);
}

void TestDevTask::timerCloses()
{
    Task t = open(Mcu, &link.thr, &image);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    t.start(0x0401);
    t.stop(nullptr);
    // Replaces the window's own delay so that the test need not sit it out; the timeout handler
    // under test stays the same.
    t.timer()->setInterval(0);     // fire at the next event loop turn
    t.timer()->start();
    QVERIFY(closed.wait(5000));
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("task"));
    QCOMPARE(closed.at(0).at(1).toBool(), true);
}

// Start, check and end texts and the close after success, by window and model code.
void TestDevTask::phases_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("checking");
    QTest::addColumn<QString>("ended");
    QTest::addColumn<int>("closeMs");

    // The read window closes 500 ms after success, the others after 1000 ms. An empty checking
    // text marks a window without a check phase.
    QTest::newRow("read NT") << Read << 0x0401 << "Контроллер K-516NT, чтение конфигурации." << ""
                             << "Контроллер K-516NT, конфигурации прочитана." << 500;
    QTest::newRow("read LT") << Read << 0x0400 << "Контроллер K-516LT, чтение конфигурации." << ""
                             << "Контроллер K-516LT, конфигурации прочитана." << 500;

    // The last two strings are the controller names shown for model code 0 and for a model of
    // another family. The identity window uses the same six letters for both, while the other
    // windows use seven for the unknown family; the texts are compared exactly.
    const struct {
        Kind kind;
        const char *name;
        const char *start, *check, *end;
        const char *boot, *other;
    } flash[] = {
        {Load, "load", "загрузка конфигурации.", "проверка конфигурации.", "конфигурация загружена.",
         "в режиме Upgrade", "xxxxxxx"},
        {Brd, "brd", "загрузка идентификаторов.", "проверка идентификаторов.",
         "идентификаторы загружены.", "xxxxxx", "xxxxxx"},
        {Dsp, "dsp", "загрузка DSP ПО.", "проверка DSP ПО.", "DSP ПО загружено.", "в режиме Upgrade",
         "xxxxxxx"},
        {Mcu, "mcu", "загрузка MCU ПО.", "проверка MCU ПО.", "MCU ПО загружено.", "в режиме Upgrade",
         "xxxxxxx"},
    };
    // Crossed with the four flash windows this gives 20 rows. 0x0300 and 0x0501 lie on either side
    // of the 0x04xx family.
    const struct {
        int code;
        const char *name;
    } models[] = {{0x0400, "LT"}, {0x0401, "NT"}, {0, "boot"}, {0x0300, "0x0300"}, {0x0501, "0x0501"}};
    for (const auto &f : flash) {
        for (const auto &m : models) {
            QString name;
            // Zero is tested first: its high byte is not 4, so it would otherwise get the
            // unknown-family name. 0x0401 >> 8 is 4 and gives K-516NT, 0x0501 >> 8 is 5 and gives
            // the fallback.
            if (m.code == 0)
                name = QString::fromUtf8(f.boot);
            else if ((m.code >> 8) == 4)
                name = QStringLiteral("K-516") + QLatin1String(m.name);
            else
                name = QString::fromUtf8(f.other);
            const QString lead = QStringLiteral("Контроллер ") + name + QStringLiteral(", ");
            QTest::newRow(QByteArray(f.name).append(' ').append(m.name).constData())
                << f.kind << m.code << lead + QString::fromUtf8(f.start) << lead + QString::fromUtf8(f.check)
                << lead + QString::fromUtf8(f.end) << 1000;
        }
    }
    // The boot window names no controller, so its texts do not depend on the model code.
    QTest::newRow("boot any model") << Boot << 0x0401 << "Boot загрузка DSP" << ""
                                    << "Boot загрузка DSP завершена" << 1000;
}

void TestDevTask::phases()
{
    QFETCH(Kind, kind);
    QFETCH(int, model);
    QFETCH(QString, started);
    QFETCH(QString, checking);
    QFETCH(QString, ended);
    QFETCH(int, closeMs);
    TDevFile buffer = makeImage(true);
    TDevFile source = makeImage(true);
    Task t = open(kind, &link.thr, &buffer);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);

    t.start(ushort(model));
    QCOMPARE(t.status()->text(), started);
    QCOMPARE(t.button()->text(), QStringLiteral("Отменить"));
    // Read and Boot rows take the else branch. For Read, check() emits nothing at all; for Boot,
    // Chk really is emitted on the shared Dsp object and must leave the text alone.
    if (!checking.isEmpty()) {
        t.check();
        QCOMPARE(t.status()->text(), checking);
    } else {
        t.check();      // windows without a check phase do not listen
        QCOMPARE(t.status()->text(), started);
    }
    // The close timer may start only when the task ends, not at the start or check phase.
    QVERIFY(!t.timer()->isActive());
    t.stop(&source);
    QCOMPARE(t.status()->text(), ended);
    QCOMPARE(t.button()->text(), QStringLiteral("Закрыть"));
    QVERIFY(t.timer()->isActive());
    QCOMPARE(t.timer()->interval(), closeMs);
    // Ending the task only arms the timer; reqClose comes from the timeout or, as here, from the
    // button.
    QCOMPARE(closed.count(), 0);
    t.button()->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(1).toBool(), true);
}

void TestDevTask::errors_data()
{
    QTest::addColumn<Kind>("kind");
    // False means the error arrives before any start signal, as when a request is refused; the
    // text must be the same as for a failure midway.
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("text");
    QTest::newRow("read") << Read << true << "Ошибка. Чтение конфигурации прервано.";
    QTest::newRow("load") << Load << true << "Ошибка. Загрузка конфигурации прервана.";
    QTest::newRow("load refused") << Load << false << "Ошибка. Загрузка конфигурации прервана.";
    QTest::newRow("brd") << Brd << true << "Ошибка. Загрузка идентификаторов прервана.";
    QTest::newRow("dsp refused") << Dsp << false << "Ошибка. Загрузка DSP ПО прервана.";
    QTest::newRow("mcu") << Mcu << true << "Ошибка. Загрузка MCU ПО прервана.";
    QTest::newRow("boot") << Boot << true << "Ошибка. Boot загрузка прекращена.";
    QTest::newRow("boot refused") << Boot << false << "Ошибка. Boot загрузка прекращена.";
}

void TestDevTask::errors()
{
    QFETCH(Kind, kind);
    QFETCH(bool, started);
    QFETCH(QString, text);
    Task t = open(kind, &link.thr, &image);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    if (started) {
        t.start(0x0401);
        t.count(300);
    }
    // The value differs by window, so it is sampled instead of tabled: 300 of 1000 firmware bytes
    // shows 30, while 300 of the 212 identity bytes gives 141, out of range, and leaves 0. The
    // error must not move it.
    const int shown = t.bar()->value();
    t.error();
    QCOMPARE(t.status()->text(), text);
    QCOMPARE(t.bar()->value(), shown);
    QCOMPARE(t.button()->text(), QStringLiteral("Закрыть"));
    // A failure stays on screen for 5000 ms, longer than either success delay.
    QCOMPARE(t.timer()->interval(), 5000);
    QVERIFY(t.timer()->isActive());
    t.button()->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(1).toBool(), false);
}

void TestDevTask::laterSignalsIgnoredAfterError_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("read") << Read;
    QTest::newRow("load") << Load;
    QTest::newRow("boot") << Boot;
}

void TestDevTask::laterSignalsIgnoredAfterError()
{
    QFETCH(Kind, kind);
    TDevFile buffer = makeImage(false);
    // Buffer and source are built for different editions, so an image copied after the error would
    // show up in the comparison with this snapshot.
    const TDevFile before = buffer;
    TDevFile source = makeImage(true);
    Task t = open(kind, &link.thr, &buffer);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    // Fails before any start; from here on the window has to treat itself as ended.
    t.error();
    const QString text = t.status()->text();
    t.start(0x0401);
    t.check();
    t.stop(&source);
    QCOMPARE(t.status()->text(), text);
    // A stop taken as success would have set the interval to 500 or 1000.
    QCOMPARE(t.timer()->interval(), 5000);
    QCOMPARE(std::memcmp(&buffer, &before, sizeof buffer), 0);
    t.button()->click();
    QCOMPARE(closed.at(0).at(1).toBool(), false);
}

void TestDevTask::verificationRestartsBar()
{
    Task t = open(Dsp, &link.thr, &image, 4000);
    t.start(0x0401);
    t.count(4000);
    QCOMPARE(t.bar()->value(), 100);
    t.check();
    QCOMPARE(t.bar()->value(), 100);   // the window does not reset it
    // The restart comes from the transfer, which counts from 0 again for the verification; 1000 of
    // 4000 then shows 25 under the check text.
    t.count(0);
    QCOMPARE(t.bar()->value(), 0);
    t.count(1000);
    QCOMPARE(t.bar()->value(), 25);
    QCOMPARE(t.status()->text(), QStringLiteral("Контроллер K-516NT, проверка DSP ПО."));
}

void TestDevTask::totals_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("nt");
    // Byte count at which the bar must first reach 100. Only the configuration load depends on the
    // edition; the firmware windows use the length passed to open().
    QTest::addColumn<uint>("full");
    QTest::newRow("load LT") << Load << false << 1212u;
    QTest::newRow("load NT") << Load << true << 2178u;
    QTest::newRow("read") << Read << true << 2432u;
    QTest::newRow("brd") << Brd << true << 212u;
    QTest::newRow("mcu") << Mcu << true << 1000u;
    QTest::newRow("boot") << Boot << false << 1000u;
}

void TestDevTask::totals()
{
    QFETCH(Kind, kind);
    QFETCH(bool, nt);
    QFETCH(uint, full);
    // nt selects both the image header and the model code sent at start, so these rows do not tell
    // which of the two the window takes its total from.
    TDevFile img = makeImage(nt);
    Task t = open(kind, &link.thr, &img, 1000);
    t.start(nt ? 0x0401 : 0x0400);
    // Two neighbouring counts pin the total exactly: 211 of 212 shows 99 and 212 shows 100. A
    // window using a smaller total would not show 99 here, and one using a larger total would not
    // reach 100 below.
    t.count(full - 1);
    QCOMPARE(t.bar()->value(), 99);
    t.count(full);
    QCOMPARE(t.bar()->value(), 100);
}

void TestDevTask::readCopiesImageAtStop()
{
    TDevFile buffer;
    // A fill unlike the source makes an early or partial copy visible.
    std::memset(&buffer, 0xAA, sizeof buffer);
    TDevFile source = makeImage(true);
    for (unsigned i = 0; i < sizeof source.payload; ++i)
        source.payload[i] = quint8(i * 7);
    source.reserved2[1] = 0x5C;    // the last byte travels too
    Task t = open(Read, &link.thr, &buffer);
    t.start(0x0401);
    // 28 of 2432 is 1.15 %, shown as 1: progress moves while the buffer still holds its fill.
    t.count(28);
    QCOMPARE(t.bar()->value(), 1);
    QCOMPARE(buffer.kind, quint32(0xAAAAAAAA));   // nothing before Stop
    t.stop(&source);
    QCOMPARE(std::memcmp(&buffer, &source, sizeof buffer), 0);
}

void TestDevTask::readRefusesOtherModels_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    // The message prints the model code in decimal: 0x0300 is 768 and 0xFFFF is 65535.
    QTest::newRow("boot mode") << 0 << "Ошибка <0>,чтение остановлено";
    QTest::newRow("0x0300") << 0x0300 << "Ошибка <768>,чтение остановлено";
    QTest::newRow("0xFFFF") << 0xFFFF << "Ошибка <65535>,чтение остановлено";
}

void TestDevTask::readRefusesOtherModels()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    TDevFile buffer = makeImage(false);
    const TDevFile before = buffer;
    TDevFile source = makeImage(true);
    Task t = open(Read, &link.thr, &buffer);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    // The window itself refuses here: the start signal alone ends the task, without an error from
    // the link.
    t.start(ushort(model));
    QCOMPARE(t.status()->text(), text);
    QCOMPARE(t.button()->text(), QStringLiteral("Закрыть"));
    QCOMPARE(t.timer()->interval(), 5000);
    // The link's read goes on; the rest of it is ignored.
    t.count(2432);
    // A valid image arriving now must neither be copied nor turn the refusal into a success.
    t.stop(&source);
    QCOMPARE(t.bar()->value(), 0);
    QCOMPARE(t.status()->text(), text);
    QCOMPARE(std::memcmp(&buffer, &before, sizeof buffer), 0);
    t.button()->click();
    QCOMPARE(closed.at(0).at(1).toBool(), false);
}

void TestDevTask::firstStatus_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("first");
    QTest::newRow("read") << Read << "Запрос идентификатора устройства";
    QTest::newRow("load") << Load << "Запрос идентификатора устройства";
    QTest::newRow("brd") << Brd << "Запрос идентификатора устройства";
    QTest::newRow("mcu") << Mcu << "Запрос идентификатора устройства";
    QTest::newRow("boot") << Boot << "Режим Boot загрузки DSP";
}

void TestDevTask::firstStatus()
{
    QFETCH(Kind, kind);
    QFETCH(QString, first);
    Task t = open(kind, &link.thr, &image);
    QCOMPARE(t.status()->text(), first);
    QCOMPARE(t.bar()->value(), 0);
    QVERIFY(!t.timer()->isActive());
}

void TestDevTask::destroyedWindowGetsNoSignals()
{
    TDevFile buffer = makeImage(false);
    const TDevFile before = buffer;
    TDevFile source = makeImage(true);
    // QPointer becomes null when its object is destroyed, so it can tell after the block whether
    // the followers still exist.
    QList<QPointer<TDevTaskFollower>> followers;
    {
        Task t = open(Read, &link.thr, &buffer);
        Task m = open(Load, &link.thr, &buffer);
        // Each window contributes one follower, the object that listens on its behalf; the size
        // check below would catch a window that had none.
        for (TDevTaskFollower *f : t.win->findChildren<TDevTaskFollower *>() + m.win->findChildren<TDevTaskFollower *>())
            followers << f;
    }
    // The followers went with their windows: nothing is left to receive
    // the link's signals (under the sanitizer, nothing touches freed memory).
    QCOMPARE(followers.size(), 2);
    for (const QPointer<TDevTaskFollower> &f : followers)
        QVERIFY(f.isNull());
    // A read window still connected would copy the source into the buffer at readStp, which the
    // comparison below would reveal.
    emit link.thr.readStt(0x0401);
    emit link.thr.readStp(&source);
    emit link.thr.mem(TMem::Config)->Stp();
    QCOMPARE(std::memcmp(&buffer, &before, sizeof buffer), 0);
}

void TestDevTask::readWithoutImageFails()
{
    TDevFile buffer = makeImage(false);
    Task t = open(Read, &link.thr, &buffer);
    QSignalSpy closed(t.win.get(), &WDevTask::reqClose);
    t.start(0x0401);
    // A stop without an image counts as a failure even after a normal start, so the result flag is
    // false.
    t.stop(nullptr);
    QCOMPARE(t.status()->text(), QStringLiteral("Ошибка. Чтение конфигурации прервано."));
    t.button()->click();
    QCOMPARE(closed.at(0).at(1).toBool(), false);
}

void TestDevTask::signalsFromLinkThreadArriveQueued()
{
    TDevFile buffer = makeImage(false);
    TDevFile source = makeImage(true);
    source.payload[0] = 0x42;
    Task r = open(Read, &link.thr, &buffer);
    Task w = open(Load, &link.thr, &image);
    // The lambda captures locals by reference, and readStp queues only the pointer, not the image.
    // Both stay valid because source lives until the test returns.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        emit link.thr.readStt(0x0401);
        emit link.thr.readCnt(2432);
        emit link.thr.readStp(&source);
        TMem *m = link.thr.mem(TMem::Config);
        emit m->Stt(0x0401);
        emit m->Cnt(1089);
        emit m->Chk();
    }));
    worker->start();
    // Waiting on the thread runs no event loop, so the signals are all still queued when it
    // returns; the retrying compare below is what delivers them.
    QVERIFY(worker->wait(10000));
    // The button changes at the stop, the last of this window's three signals. Events posted by
    // one thread arrive in order, so the bar and the buffer are settled once this passes.
    QTRY_COMPARE_WITH_TIMEOUT(r.button()->text(), QStringLiteral("Закрыть"), 10000);
    QCOMPARE(r.status()->text(), QStringLiteral("Контроллер K-516NT, конфигурации прочитана."));
    QCOMPARE(r.bar()->value(), 100);
    QCOMPARE(buffer.payload[0], quint8(0x42));
    QTRY_COMPARE_WITH_TIMEOUT(w.status()->text(), QStringLiteral("Контроллер K-516NT, проверка конфигурации."),
                              10000);
    // 1089 of the 2178 bytes of an NT configuration is exactly half.
    QCOMPARE(w.bar()->value(), 50);
}

// The windows are widgets and need the full application object, not the GUI-less main.
QTEST_MAIN(TestDevTask)
#include "tst_devtask.moc"
