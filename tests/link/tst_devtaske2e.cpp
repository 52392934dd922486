// The transfer task windows end to end: each window posts its request to the
// real link, which talks to the simulated controller and its SPI flash, and
// is watched to its last status text and its close.
#include <QtTest>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <memory>

#include "link/TCrc16.h"
#include "link/TDevFileHdr.h"
#include "link/TDevFlashForm.h"
#include "link/TMem.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskBrd.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskLoad.h"
#include "link/WDevTaskRead.h"
#include "support/TFlashRig.h"
#include "support/TSimBootMode.h"

using P = TSimController::Personality;

namespace {
enum Kind { Read, Load, Brd, Dsp, Boot };

// What happens to the controller before the window opens.
enum Setup {
    Attached,   // connected
    BootMode,   // a controller in boot mode on the bus, not connected
    Detached,   // never on the bus
    Unplugged,  // connected, then pulled: the link still holds its handle
    BadByte     // connected; one flash byte of the block reads back wrong
};

const int TaskTimeoutMs = 20000;     // the link runs in its own thread
const int DspImageSize = 600;        // three pages, the last one in part
const QString Title = QStringLiteral("task window");

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A configuration of the edition: default header, recognisable payload
// bytes and identity block.
TDevFile makeConfig(bool nt)
{
    TDevFile img;
    devFileClear(img);
    img.kind = TDevFile_KindController;
    TDevFileHdr(reinterpret_cast<quint8 *>(&img.ident)).setDefault(nt);
    for (unsigned i = 0; i < devPayloadLength(nt); ++i)
        img.payload[i] = quint8(i * 37 + (nt ? 3 : 11));
    auto *b = reinterpret_cast<quint8 *>(&img.board);
    for (unsigned i = 0; i < TDevBoardId_Size; ++i)
        b[i] = quint8(0xC3 ^ (i * 5));
    return img;
}

QByteArray firmware(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 29 + 1) ^ (i >> 8));
    return b;
}

QByteArray bytesOf(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// One task window on the link, and what it showed: the status text and the
// bar each time the link or a transfer signalled, sampled before the window
// took the signal (so the watch must exist before the window posts).
struct TaskWatch
{
    explicit TaskWatch(TDevThread *l) : link(l)
    {
        auto sample = [this] {
            if (!win)
                return;
            const QString text = status()->text();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
            bars << bar()->value();
        };
        QObject::connect(link, &TDevThread::readStt, &ctx, sample);
        QObject::connect(link, &TDevThread::readCnt, &ctx, sample);
        QObject::connect(link, &TDevThread::readStp, &ctx, sample);
        QObject::connect(link, &TDevThread::readErr, &ctx, sample);
        for (int i = 0; i < TMem::Count; ++i) {
            TMem *m = link->mem(i);
            QObject::connect(m, &TMem::Stt, &ctx, sample);
            QObject::connect(m, &TMem::Cnt, &ctx, sample);
            QObject::connect(m, &TMem::Chk, &ctx, sample);
            QObject::connect(m, &TMem::Stp, &ctx, sample);
            QObject::connect(m, &TMem::Err, &ctx, sample);
        }
    }

    // Opens the window of `kind` as the main window's factories do, without
    // a main window; it posts its request at once.
    void open(Kind kind, TDevFile *image, const QByteArray &fw)
    {
        switch (kind) {
        case Read: win.reset(new WDevTaskRead(nullptr, link, image)); break;
        case Load: win.reset(new WDevTaskLoad(nullptr, link, image)); break;
        case Brd:
            win.reset(new WDevTaskBrd(nullptr, link, reinterpret_cast<const quint8 *>(&image->board),
                                      TDevBoardId_Size));
            break;
        case Dsp: win.reset(new WDevTaskDsp(nullptr, link, fw.constData(), fw.size())); break;
        case Boot: win.reset(new WDevTaskBoot(nullptr, link, fw.constData(), fw.size())); break;
        }
        win->setWindowTitle(Title);
        closed = std::make_unique<QSignalSpy>(win.get(), &WDevTask::reqClose);
        texts << status()->text();
    }

    // Waits until the task has ended ("Закрыть" on the button).
    bool waitEnded()
    {
        QDeadlineTimer deadline(TaskTimeoutMs);
        while (button()->text() != u("Закрыть")) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(5);
        }
        return true;
    }

    // Closes an ended window by its close timer or by the button: either
    // gives one reqClose.
    bool close(bool byTimer)
    {
        if (!byTimer) {
            button()->click();
            return closed->count() == 1;
        }
        return closed->wait(TaskTimeoutMs) && closed->count() == 1;
    }
    bool closedDone() const { return closed->at(0).at(1).toBool(); }

    // The texts shown, the current one last.
    QStringList shown() const
    {
        QStringList out = texts;
        if (out.last() != status()->text())
            out << status()->text();
        return out;
    }

    QLabel *status() const { return win->findChild<QLabel *>(QStringLiteral("status")); }
    QProgressBar *bar() const { return win->findChild<QProgressBar *>(QStringLiteral("progress")); }
    QPushButton *button() const { return win->findChild<QPushButton *>(QStringLiteral("button")); }
    QTimer *timer() const { return win->findChild<QTimer *>(QStringLiteral("closeTimer")); }

    TDevThread *link;
    QObject ctx;
    std::unique_ptr<WDevTask> win;
    std::unique_ptr<QSignalSpy> closed;
    QStringList texts;
    QList<int> bars;
};

// A rig for one window: the controller with its flash, the image or
// firmware given to the window, the read buffer and the watch.
struct TaskRig
{
    TaskRig(P p, int mode)
        : f(p, 512, mode), image(makeConfig(p == P::Nt)), fw(firmware(DspImageSize)), watch(&f.rig.link)
    {
        std::memset(&buffer, 0xAA, sizeof buffer);
    }

    bool prepare(Kind kind, Setup setup)
    {
        if (setup == BootMode) {
            boot.attach(f.rig.ctl);
            return true;
        }
        if (setup == Detached) {
            TSimUsb::bus().unplug(&f.rig.ctl);
            return true;
        }
        if (!f.connect())
            return false;
        if (setup == Unplugged)
            TSimUsb::bus().unplug(&f.rig.ctl);
        if (setup == BadByte) {
            const QByteArray want = expected(kind);
            f.flash.setStuckByte(address(kind) + 5, quint8(~quint8(want[5])));
        }
        return true;
    }

    void open(Kind kind) { watch.open(kind, kind == Read ? &buffer : &image, fw); }

    // The flash block a load of `kind` writes, and where.
    QByteArray expected(Kind kind) const
    {
        const bool nt = (image.ident.model & 1) != 0;
        switch (kind) {
        case Load: return TDevFlashForm::configFromImage(image, nt, crc);
        case Brd: return TDevFlashForm::boardFromImage(image);
        default: return fw;
        }
    }
    static quint32 address(Kind kind)
    {
        return kind == Load ? quint32(TDevFlash_ConfigAddress) : kind == Brd ? quint32(TDevFlash_BoardAddress) : 0u;
    }

    // The configuration stored as a write would leave it.
    void storeImage()
    {
        const bool nt = (image.ident.model & 1) != 0;
        f.flash.load(TDevFlash_BoardAddress, TDevFlashForm::boardFromImage(image));
        f.flash.load(TDevFlash_ConfigAddress, TDevFlashForm::configFromImage(image, nt, crc));
    }

    // The last result signal of the link: "readStp", "readErr", "Stp3", "Err1"...
    QString linkEnd() const
    {
        QString end;
        for (const QString &e : f.rig.probe.events)
            if (e == "readStp" || e == "readErr" || e.startsWith("Stp") || e.startsWith("Err"))
                end = e;
        return end;
    }

    TFlashRig f;
    TSimBootMode boot;
    TCrc16 crc;
    TDevFile image;
    TDevFile buffer;
    QByteArray fw;
    TaskWatch watch;     // destroyed first: the window goes before the link
};

// The bar ran to 100, started again at 0 for the verification and ended at 100.
bool barRanTwice(const QList<int> &bars, int last)
{
    const int full = bars.indexOf(100);
    return full >= 0 && bars.indexOf(0, full) > full && last == 100;
}
}

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(TSimController::Personality)

class TestDevTaskE2e : public QObject
{
    Q_OBJECT
private slots:
    void success_data();
    void success();
    void writeThenRead_data();
    void writeThenRead();
    void failure_data();
    void failure();
    void cancelWhileLinkRuns_data();
    void cancelWhileLinkRuns();
    void nextWindowFollowsItsOwnRequest_data();
    void nextWindowFollowsItsOwnRequest();
    void endedWindowIgnoresLaterRequest();
};

void TestDevTaskE2e::success_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<P>("controller");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("closeMs");
    QTest::addColumn<bool>("waitTimer");    // else closed by "Закрыть"

    const QString ask = u("Запрос идентификатора устройства");
    auto phases = [&](const char *model, const char *start, const char *check, const char *end) {
        const QString lead = u("Контроллер ") + u(model) + u(", ");
        QStringList t{ask, lead + u(start)};
        if (check)
            t << lead + u(check);
        return t << lead + u(end);
    };
    const char *cfg[] = {"загрузка конфигурации.", "проверка конфигурации.", "конфигурация загружена."};
    const char *brd[] = {"загрузка идентификаторов.", "проверка идентификаторов.", "идентификаторы загружены."};
    const char *dsp[] = {"загрузка DSP ПО.", "проверка DSP ПО.", "DSP ПО загружено."};

    QTest::newRow("read LT") << Read << P::Lt
        << phases("K-516LT", "чтение конфигурации.", nullptr, "конфигурации прочитана.") << 500 << true;
    QTest::newRow("read NT") << Read << P::Nt
        << phases("K-516NT", "чтение конфигурации.", nullptr, "конфигурации прочитана.") << 500 << false;
    QTest::newRow("load LT") << Load << P::Lt << phases("K-516LT", cfg[0], cfg[1], cfg[2]) << 1000 << false;
    QTest::newRow("load NT") << Load << P::Nt << phases("K-516NT", cfg[0], cfg[1], cfg[2]) << 1000 << true;
    QTest::newRow("identity NT") << Brd << P::Nt << phases("K-516NT", brd[0], brd[1], brd[2]) << 1000 << false;
    QTest::newRow("identity LT") << Brd << P::Lt << phases("K-516LT", brd[0], brd[1], brd[2]) << 1000 << false;
    QTest::newRow("identity upgrade") << Brd << P::Upgrade << phases("xxxxxx", brd[0], brd[1], brd[2]) << 1000 << false;
    QTest::newRow("dsp NT") << Dsp << P::Nt << phases("K-516NT", dsp[0], dsp[1], dsp[2]) << 1000 << false;
    QTest::newRow("dsp upgrade") << Dsp << P::Upgrade << phases("в режиме Upgrade", dsp[0], dsp[1], dsp[2])
                                 << 1000 << false;
    QTest::newRow("boot") << Boot << P::Nt
        << QStringList{u("Режим Boot загрузки DSP"), u("Boot загрузка DSP"), u("Boot загрузка DSP завершена")}
        << 1000 << false;
}

void TestDevTaskE2e::success()
{
    QFETCH(Kind, kind);
    QFETCH(P, controller);
    QFETCH(QStringList, texts);
    QFETCH(int, closeMs);
    QFETCH(bool, waitTimer);
    TaskRig r(controller, 1);
    QVERIFY(r.prepare(kind, kind == Boot ? BootMode : Attached));
    if (kind == Read)
        r.storeImage();
    else
        r.f.flash.fill(0x00);   // nothing lands right unless erased first
    r.open(kind);
    TaskWatch &w = r.watch;

    QVERIFY2(w.waitEnded(), qPrintable(w.shown().join(" | ")));
    QVERIFY(r.f.idle());
    QCOMPARE(w.shown(), texts);
    QCOMPARE(w.bar()->value(), 100);
    QVERIFY(w.timer()->isActive());
    QCOMPARE(w.timer()->interval(), closeMs);
    QVERIFY(w.closed->isEmpty());
    QVERIFY(w.close(waitTimer));
    QCOMPARE(w.closed->at(0).at(0).toString(), Title);
    QVERIFY(w.closedDone());
    if (kind == Load || kind == Brd || kind == Dsp) {
        QVERIFY2(barRanTwice(w.bars, w.bar()->value()), qPrintable(QString::number(w.bars.size())));
        const QByteArray want = r.expected(kind);
        QCOMPARE(r.f.flash.bytes(TaskRig::address(kind), want.size()), want);
    }
    if (kind == Boot)
        QCOMPARE(r.boot.image(), r.fw);
    if (kind == Read) {
        // The link's image, copied into the caller's buffer at the end.
        const bool nt = controller == P::Nt;
        QCOMPARE(bytesOf(&r.buffer, sizeof r.buffer), r.f.rig.probe.lastImage);
        QCOMPARE(r.buffer.ident.model, quint16(nt ? 0x0401 : 0x0400));
        QCOMPARE(bytesOf(r.buffer.payload, int(devPayloadLength(nt))),
                 bytesOf(r.image.payload, int(devPayloadLength(nt))));
        QCOMPARE(bytesOf(&r.buffer.board, TDevBoardId_Size), bytesOf(&r.image.board, TDevBoardId_Size));
    }
}

void TestDevTaskE2e::writeThenRead_data()
{
    QTest::addColumn<P>("controller");
    QTest::newRow("LT") << P::Lt;
    QTest::newRow("NT") << P::Nt;
}

void TestDevTaskE2e::writeThenRead()
{
    // The configuration and the identity block written through their
    // windows come back through the read window as they were.
    QFETCH(P, controller);
    TaskRig r(controller, 1);
    QVERIFY(r.prepare(Load, Attached));
    for (Kind kind : {Load, Brd, Read}) {
        TaskWatch w(&r.f.rig.link);
        w.open(kind, kind == Read ? &r.buffer : &r.image, r.fw);
        QVERIFY2(w.waitEnded(), qPrintable(w.shown().join(" | ")));
        QVERIFY(w.close(false));
        QVERIFY2(w.closedDone(), qPrintable(w.shown().join(" | ")));
        QVERIFY(r.f.idle());
    }
    const int len = int(devPayloadLength(controller == P::Nt));
    QCOMPARE(bytesOf(r.buffer.payload, len), bytesOf(r.image.payload, len));
    QCOMPARE(bytesOf(&r.buffer.board, TDevBoardId_Size), bytesOf(&r.image.board, TDevBoardId_Size));
}

void TestDevTaskE2e::failure_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<P>("controller");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("line");      // a line the link logged
    QTest::addColumn<QString>("linkEnd");   // the link's last result signal
    QTest::addColumn<bool>("waitTimer");    // let the 5000 ms timer close it

    const QString ask = u("Запрос идентификатора устройства");
    const QString readFailed = u("Ошибка. Чтение конфигурации прервано.");
    const QString loadFailed = u("Ошибка. Загрузка конфигурации прервана.");
    const QString brdFailed = u("Ошибка. Загрузка идентификаторов прервана.");
    const QString dspFailed = u("Ошибка. Загрузка DSP ПО прервана.");
    const QString bootAsk = u("Режим Boot загрузки DSP");
    const QString bootFailed = u("Ошибка. Boot загрузка прекращена.");
    const QString absent = u("Ошибка, контроллер VELT K-516A не подключен");
    const QString badByte = u("Проверка данных выполнена. Ошибочных 1 байтов");
    auto nt = [](const char *phrase) { return u("Контроллер K-516NT, ") + u(phrase); };
    auto lt = [](const char *phrase) { return u("Контроллер K-516LT, ") + u(phrase); };

    // No controller on the bus: straight from the first text to the error.
    QTest::newRow("read, no controller") << Read << P::Nt << Detached << 1 << QStringList{ask, readFailed}
                                         << absent << "readErr" << false;
    QTest::newRow("load, no controller") << Load << P::Nt << Detached << 1 << QStringList{ask, loadFailed}
                                         << absent << "Err3" << false;
    QTest::newRow("identity, no controller") << Brd << P::Nt << Detached << 1 << QStringList{ask, brdFailed}
                                             << absent << "Err0" << false;
    QTest::newRow("dsp, no controller") << Dsp << P::Nt << Detached << 10 << QStringList{ask, dspFailed}
                                        << absent << "Err1" << false;
    QTest::newRow("boot, no controller") << Boot << P::Nt << Detached << 1 << QStringList{bootAsk, bootFailed}
                                         << u("Контроллер VELT K-516A не найден на шине USB") << "Err1" << false;
    // Pulled after the connect, before any device change was handled.
    QTest::newRow("read, pulled") << Read << P::Nt << Unplugged << 1 << QStringList{ask, readFailed}
                                  << u("Ошибка передачи команды: 0 ошибка=-19") << "readErr" << false;
    QTest::newRow("load, pulled") << Load << P::Lt << Unplugged << 1 << QStringList{ask, loadFailed}
                                  << u("Ошибка передачи команды: 0 ошибка=-19") << "Err3" << false;
    // Mode 9 reads no identification at connect: the link reports model 0.
    QTest::newRow("dsp, pulled, mode 9") << Dsp << P::Nt << Unplugged << 9
        << QStringList{ask, u("Контроллер в режиме Upgrade, загрузка DSP ПО."), dspFailed} << u("Ошибка запроса RDSR=>-19") << "Err1" << false;
    // Refused by the link or the window.
    QTest::newRow("boot, link connected") << Boot << P::Nt << Attached << 1 << QStringList{bootAsk, bootFailed}
                                          << QString() << "Err1" << false;
    QTest::newRow("read, upgrade controller") << Read << P::Upgrade << Attached << 1
        << QStringList{ask, u("Ошибка <0>,чтение остановлено")} << QString() << "readStp" << false;
    // The flash reads back another byte than was written.
    QTest::newRow("load NT, bad byte") << Load << P::Nt << BadByte << 1
        << QStringList{ask, nt("загрузка конфигурации."), nt("проверка конфигурации."), loadFailed}
        << badByte << "Err3" << true;
    QTest::newRow("load LT, bad byte") << Load << P::Lt << BadByte << 1
        << QStringList{ask, lt("загрузка конфигурации."), lt("проверка конфигурации."), loadFailed}
        << badByte << "Err3" << false;
    QTest::newRow("identity, bad byte") << Brd << P::Nt << BadByte << 1
        << QStringList{ask, nt("загрузка идентификаторов."), nt("проверка идентификаторов."), brdFailed}
        << badByte << "Err0" << false;
    QTest::newRow("dsp, bad byte") << Dsp << P::Nt << BadByte << 1
        << QStringList{ask, nt("загрузка DSP ПО."), nt("проверка DSP ПО."), dspFailed}
        << badByte << "Err1" << false;
}

void TestDevTaskE2e::failure()
{
    QFETCH(Kind, kind);
    QFETCH(P, controller);
    QFETCH(Setup, setup);
    QFETCH(int, mode);
    QFETCH(QStringList, texts);
    QFETCH(QString, line);
    QFETCH(QString, linkEnd);
    QFETCH(bool, waitTimer);
    TaskRig r(controller, mode);
    QVERIFY(r.prepare(kind, setup));
    if (kind == Read)
        r.storeImage();     // a read that goes on hands over a sound image
    const TDevFile before = r.buffer;
    r.open(kind);
    TaskWatch &w = r.watch;

    QVERIFY2(w.waitEnded(), qPrintable(w.shown().join(" | ")));
    QVERIFY(r.f.idle(TaskTimeoutMs));
    QCOMPARE(w.shown(), texts);
    QCOMPARE(r.linkEnd(), linkEnd);
    if (!line.isEmpty())
        QVERIFY2(r.f.rig.probe.lines().contains(line), qPrintable(r.f.rig.probe.lines().join(" | ")));
    QCOMPARE(w.button()->text(), u("Закрыть"));
    QCOMPARE(w.timer()->interval(), 5000);
    QVERIFY(w.timer()->isActive());
    QVERIFY(w.closed->isEmpty());
    QVERIFY(w.close(waitTimer));
    QCOMPARE(w.closed->at(0).at(0).toString(), Title);
    QVERIFY(!w.closedDone());
    QCOMPARE(std::memcmp(&r.buffer, &before, sizeof before), 0);
    if (setup != BadByte)
        QCOMPARE(r.f.flash.erases() + r.f.flash.programs(), 0);
}

void TestDevTaskE2e::cancelWhileLinkRuns_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("read") << Read;
    QTest::newRow("load") << Load;
    QTest::newRow("dsp") << Dsp;
}

void TestDevTaskE2e::cancelWhileLinkRuns()
{
    // "Отменить" closes the window at once; the request runs on to its end
    // and its signals reach no one. The link then serves the next window.
    QFETCH(Kind, kind);
    TaskRig r(P::Nt, 1);
    QVERIFY(r.prepare(kind, Attached));
    r.storeImage();
    const TDevFile before = r.buffer;
    r.open(kind);
    r.watch.button()->click();
    QCOMPARE(r.watch.closed->count(), 1);
    QVERIFY(!r.watch.closedDone());
    r.watch.win.reset();
    QVERIFY(r.f.idle(TaskTimeoutMs));
    QCOMPARE(r.linkEnd(), kind == Read ? QString("readStp") : kind == Load ? QString("Stp3") : QString("Stp1"));
    QCOMPARE(std::memcmp(&r.buffer, &before, sizeof before), 0);
    if (kind != Read) {
        const QByteArray want = r.expected(kind);
        QCOMPARE(r.f.flash.bytes(TaskRig::address(kind), want.size()), want);
    }

    TaskWatch next(&r.f.rig.link);
    next.open(Read, &r.buffer, r.fw);
    QVERIFY(next.waitEnded());
    QVERIFY(next.close(false));
    QVERIFY(next.closedDone());
    QCOMPARE(next.status()->text(), u("Контроллер K-516NT, конфигурации прочитана."));
}

void TestDevTaskE2e::nextWindowFollowsItsOwnRequest_data()
{
    QTest::addColumn<Kind>("first");
    QTest::addColumn<Kind>("second");
    QTest::addColumn<QStringList>("texts");
    auto nt = [](const char *phrase) { return u("Контроллер K-516NT, ") + u(phrase); };
    const QString ask = u("Запрос идентификатора устройства");
    QTest::newRow("dsp after dsp") << Dsp << Dsp << QStringList{ask, nt("загрузка DSP ПО."),
        nt("проверка DSP ПО."), u("Ошибка. Загрузка DSP ПО прервана.")};
    QTest::newRow("load after load") << Load << Load << QStringList{ask, nt("загрузка конфигурации."),
        nt("проверка конфигурации."), u("Ошибка. Загрузка конфигурации прервана.")};
    // The read window follows the link's own read signals: it must not
    // adopt the cancelled read's image.
    QTest::newRow("read after read") << Read << Read << QStringList{ask, nt("чтение конфигурации."),
        u("Ошибка. Чтение конфигурации прервано.")};
    // The boot load shares the DSP's progress object; refused while connected.
    QTest::newRow("boot after dsp") << Dsp << Boot
        << QStringList{u("Режим Boot загрузки DSP"), u("Ошибка. Boot загрузка прекращена.")};
}

void TestDevTaskE2e::nextWindowFollowsItsOwnRequest()
{
    // A load cancelled while the link is inside it, and a second window on
    // the same progress object opened before it ends. The first load
    // succeeds, the second one fails: the second window shows its own
    // load's texts only and never the first one's success.
    QFETCH(Kind, first);
    QFETCH(Kind, second);
    QFETCH(QStringList, texts);
    TaskRig r(P::Nt, 1);
    QVERIFY(r.prepare(first, Attached));
    if (first == Read)
        r.storeImage();
    TSimFault gate = TSimFault::make(TSimFault::Gate, 0, 1);
    gate.skip = 3;      // after RDSR, WREN, PE of the first page; a read's fourth chunk
    r.f.rig.ctl.addFault(gate);
    r.open(first);
    QVERIFY(r.f.rig.ctl.waitGated(TaskTimeoutMs));
    r.watch.button()->click();
    r.watch.win.reset();

    // The second block differs from the first at one byte the flash keeps
    // as the first load left it.
    const QByteArray firstBlock = r.expected(first);
    TDevFile otherImage = r.image;
    otherImage.payload[0] ^= 0xFF;      // flash form byte 3
    const QByteArray otherFw = firmware(2 * DspImageSize);
    const quint32 at = second == Load || second == Read ? TDevFlash_ConfigAddress + 3 : DspImageSize + 7;
    // A read: the byte the first read has passed reads back wrong to the
    // second one, whose CRC then fails.
    const quint8 kept = second == Read ? quint8(~quint8(r.expected(Load)[3]))
        : second == Load             ? quint8(firstBlock[3])
                                     : quint8(~quint8(otherFw[int(at)]));
    r.f.flash.setStuckByte(at, kept);
    const TDevFile otherBefore = otherImage;

    TaskWatch next(&r.f.rig.link);
    next.open(second, &otherImage, otherFw);
    r.f.rig.ctl.release();
    QVERIFY(r.f.idle(TaskTimeoutMs));
    QVERIFY2(next.waitEnded(), qPrintable(next.shown().join(" | ")));
    const QString firstEnd = first == Read ? "readStp" : first == Load ? "Stp3" : "Stp1";
    QVERIFY2(r.f.rig.probe.events.contains(firstEnd), qPrintable(r.f.rig.probe.events.join(" ")));
    QCOMPARE(r.linkEnd(), second == Read ? QString("readErr") : second == Load ? QString("Err3") : QString("Err1"));
    // The read buffer of the second window never got the first read's image.
    QCOMPARE(std::memcmp(&otherImage, &otherBefore, sizeof otherImage), 0);
    QCOMPARE(next.shown(), texts);
    QCOMPARE(next.timer()->interval(), 5000);
    QVERIFY(next.close(false));
    QVERIFY(!next.closedDone());
}

void TestDevTaskE2e::endedWindowIgnoresLaterRequest()
{
    // The DSP window has ended with success and waits for its close; a
    // boot load posted meanwhile (refused: the link is connected) shares its
    // progress object and must not turn it into a failure.
    TaskRig r(P::Nt, 1);
    QVERIFY(r.prepare(Dsp, Attached));
    r.open(Dsp);
    QVERIFY(r.watch.waitEnded());
    const QString done = u("Контроллер K-516NT, DSP ПО загружено.");
    QCOMPARE(r.watch.status()->text(), done);

    TaskWatch boot(&r.f.rig.link);
    boot.open(Boot, &r.image, r.fw);
    QVERIFY(boot.waitEnded());
    QVERIFY(r.f.idle());
    QCOMPARE(boot.status()->text(), u("Ошибка. Boot загрузка прекращена."));
    QCOMPARE(r.watch.status()->text(), done);
    QVERIFY(r.watch.close(true));
    QVERIFY(r.watch.closedDone());
}

QTEST_MAIN(TestDevTaskE2e)
#include "tst_devtaske2e.moc"
