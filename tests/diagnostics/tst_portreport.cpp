// The port report window: page sets by edition and mode, buttons and link
// state, every page's fields, and the report of a simulated controller
// through the main window.
#include <QtTest>

#include <QPushButton>
#include <QTabWidget>

#include "controller/diagnostics/WDevReportPort.h"
#include "controller/diagnostics/WDevReportPortLtAud.h"
#include "controller/diagnostics/WDevReportPortLtGm.h"
#include "controller/diagnostics/WDevReportPortLtSm.h"
#include "controller/diagnostics/WDevReportPortNtAud.h"
#include "controller/diagnostics/WDevReportPortNtGm.h"
#include "controller/diagnostics/WDevReportPortNtRep.h"
#include "controller/diagnostics/WDevReportPortNtSmAcc.h"
#include "controller/diagnostics/WDevReportPortNtSmRad.h"
#include "link/TFifo.h"
#include "tests/diagnostics/TPortRecord.h"
#include "tests/reports/TReportShell.h"

using namespace TPortPage;

namespace {
const QString Start = QString::fromUtf8("Старт");      // Cyrillic С
// The first letter is Latin C (U+0043), which looks the same as the Cyrillic one in Start but
// compares unequal. The run button carries Start when the window is new and this string once it
// has been stopped, so the two must not be merged.
const QString LatinStart = QStringLiteral("C") + QString::fromUtf8("тарт");
const QString LatinStop = QStringLiteral("C") + QString::fromUtf8("топ");
const QString SyncRow = QString::fromUtf8("Счетчик сброса синхронизации IP каналов:");
const QString IpRow = QString::fromUtf8("Подключение к IP каналам:");
const QString ModeRow = QString::fromUtf8("Режим интерфейса:");
// Also begins with a Latin C. The GM tests derive their own caption from it by dropping the final
// colon and appending "[Состояние]:".
const QString RadioLink = QStringLiteral("C") + QString::fromUtf8("оединение с радиостанцией:");
// Milliseconds, for waits that depend on the simulated link. QTRY macros return as soon as the
// condition holds, so a large value costs time only on failure.
const int Generous = 10000;

// A window on its own FIFO, link up, its signals in one log.
struct Win
{
    // The lambdas capture this, so a Win must stay where it was built. They are connected before
    // setRdy(true), so a signal raised by the link coming up would be logged too.
    Win(int port = 0, int level = 1) : fifo(65536), w(new WDevReportPort(nullptr, &fifo, port, level))
    {
        QObject::connect(w, &WDevReportPort::reqReport, [this](uchar p) { log << QStringLiteral("req %1").arg(p); });
        QObject::connect(w, &WDevReportPort::rstReport, [this](uchar p) { log << QStringLiteral("rst %1").arg(p); });
        QObject::connect(w, &WDevReportPort::runReport, [this](bool on) { log << QStringLiteral("run %1").arg(on); });
        w->setRdy(true);
    }
    // The destructor body runs before the members are destroyed, so the window is gone while the
    // FIFO it points to still exists.
    ~Win() { delete w; }

    // A click toggles the checkable button: it starts a stopped window, but a second call without
    // a stop between would stop it again.
    void start() { w->runButton()->click(); }
    // Tests look at the pages straight after this call without running the event loop, so they
    // rely on the window handling the record while Put() is still executing.
    void feed(const TPortRecord &r) { fifo.Put(r.data(), quint16(r.bytes.size())); }
    // Class names come from the meta-object of the actual page, in tab order, so a test can name
    // the expected pages as plain strings.
    QStringList classes() const
    {
        QStringList out;
        for (int i = 0; i < w->tabWidget()->count(); ++i)
            out << QString::fromLatin1(w->tabWidget()->widget(i)->metaObject()->className());
        return out;
    }
    QWidget *page(int i = 0) const { return w->tabWidget()->widget(i); }

    TFifo fifo;
    WDevReportPort *w;
    QStringList log;
};

// A page alone on a tab widget of the window's size.
template <class P>
struct Page
{
    explicit Page(int level = 1) : tabs(new QTabWidget)
    {
        tabs->setFixedSize(380, 300);
        page = new P(tabs.data(), level, 0);
    }
    // Passes the same 0 that the constructor gave the page as its last argument. A report under
    // another id is ignored, as common() checks.
    void show(const TPortRecord &r) { page->setReport(0, r.data()); }
    QScopedPointer<QTabWidget> tabs;
    P *page;
};
}

// QObject has to be the first base for moc. TReportShell is inherited privately and supplies the
// main window and simulated controller used by the last test; the others build a window or page of
// their own. Qt Test runs the private slots in the order declared and pairs each one with the slot
// of the same name ending in _data.
class TestPortReport : public QObject, TReportShell
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void pageSets_data();
    void pageSets();
    void rebuildAndUpdate();
    void form();
    void buttons();
    void linkState();
    void queuedRecords();
    void common_data();
    void common();
    void bars_data();
    void bars();
    void ltPages();
    void ntAud();
    void ntGm();
    void ntRep();
    void ntSm();
    void rowCounts_data();
    void rowCounts();
    void beforeFirstRecord();
    void throughTheMainWindow_data();
    void throughTheMainWindow();
};

// The edition flag and mode select the page, and in NT mode 1 the port decides as well: port 0
// gives the Rad page, port 1 the Acc page. A mode without a page, such as LT 3 or NT 5, expects an
// empty list even at level 10.
void TestPortReport::pageSets_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("tabs");

    QTest::newRow("LT audio") << false << 0 << 0 << 1 << QStringList{"WDevReportPortLtAud"};
    QTest::newRow("LT SM") << false << 1 << 1 << 10 << QStringList{"WDevReportPortLtSm"};
    QTest::newRow("LT GM") << false << 2 << 0 << 5 << QStringList{"WDevReportPortLtGm"};
    QTest::newRow("LT mode 3") << false << 3 << 0 << 10 << QStringList();
    QTest::newRow("NT audio") << true << 0 << 1 << 1 << QStringList{"WDevReportPortNtAud"};
    QTest::newRow("NT SM port 0") << true << 1 << 0 << 1 << QStringList{"WDevReportPortNtSmRad"};
    QTest::newRow("NT SM port 1") << true << 1 << 1 << 10 << QStringList{"WDevReportPortNtSmAcc"};
    QTest::newRow("NT GM") << true << 2 << 0 << 10 << QStringList{"WDevReportPortNtGm"};
    QTest::newRow("NT repeater") << true << 4 << 1 << 4 << QStringList{"WDevReportPortNtRep"};
    QTest::newRow("NT mode 5") << true << 5 << 0 << 10 << QStringList();
    QTest::newRow("NT DM at level 5") << true << 3 << 0 << 5 << QStringList{"WDevReportPortNtDm"};
}

// Feeds one record to a fresh window and compares the tabs it builds. For a mode without pages the
// loop body does not run, so the empty class list is the whole check.
void TestPortReport::pageSets()
{
    QFETCH(bool, nt);
    QFETCH(int, mode);
    QFETCH(int, port);
    QFETCH(int, level);
    QFETCH(QStringList, tabs);
    Win win(port, level);
    win.start();
    win.feed(TPortRecord(nt, quint16(mode)).u16(30, 1));
    QCOMPARE(win.classes(), tabs);
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(win.w->tabWidget()->tabText(i), QStringLiteral("Общая"));
        // leds() puts bit 0 leftmost, so the value 1 in word 30 reads 10000000.
        QCOMPARE(leds(win.page(i), IpRow), QStringLiteral("10000000"));
    }
}

// Follows one window through a sequence of records to tell apart the three outcomes: record
// ignored, page updated in place, page set rebuilt. The order matters, since each step is judged
// against the page left by the one before.
void TestPortReport::rebuildAndUpdate()
{
    Win win(0, 10);
    win.start();
    win.feed(TPortRecord(true, 2).u16(30, 0x0003));
    QCOMPARE(win.classes(), QStringList{"WDevReportPortNtGm"});
    // QPointer turns null when the widget is destroyed, which distinguishes a rebuilt page from an
    // updated one.
    QPointer<QWidget> gm = win.page();
    // Unknown modes leave tabs and values alone.
    win.feed(TPortRecord(true, 5).u16(30, 0x00FF));
    win.feed(TPortRecord(false, 3).u16(30, 0x00FF));
    QCOMPARE(win.page(), gm.data());
    // Still 0x0003 from the first record. Had either unknown mode been applied, 0x00FF would read
    // 11111111.
    QCOMPARE(leds(gm, IpRow), QStringLiteral("11000000"));
    // The same set updates in place.
    win.feed(TPortRecord(true, 2).u16(30, 0x0004));
    QCOMPARE(win.page(), gm.data());
    QCOMPARE(leds(gm, IpRow), QStringLiteral("00100000"));
    // GM -> repeater -> SM: each rebuilds.
    win.feed(TPortRecord(true, 4).u16(30, 0x0008));
    // No event loop has run since the feed, so the old page must be deleted directly during the
    // rebuild and not by deleteLater().
    QVERIFY(gm.isNull());
    QCOMPARE(win.classes(), QStringList{"WDevReportPortNtRep"});
    QCOMPARE(leds(win.page(), IpRow), QStringLiteral("00010000"));
    win.feed(TPortRecord(true, 1));
    QCOMPARE(win.classes(), QStringList{"WDevReportPortNtSmRad"});
    QCOMPARE(win.w->pageSet(), WDevReportPort::NtSm);
    // An LT record of the same mode is another set.
    win.feed(TPortRecord(false, 1));
    // The mode number is still 1, so only the edition flag can have caused this rebuild.
    QCOMPARE(win.classes(), QStringList{"WDevReportPortLtSm"});
}

// Checks the window as built, before start or any record: size, captions, timer interval and an
// empty tab widget. Pages appear only once a record has told the edition and mode.
void TestPortReport::form()
{
    Win win;
    WDevReportPort *w = win.w;
    QCOMPARE(w->size(), QSize(410, 385));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    // The frame fits its tab widget into the window above the button bar.
    QVERIFY(w->tabWidget()->width() >= 380);
    QVERIFY(w->tabWidget()->width() <= 410);
    QVERIFY(w->tabWidget()->documentMode());
    QCOMPARE(w->tabWidget()->tabShape(), QTabWidget::Triangular);
    QCOMPARE(w->runButton()->text(), Start);
    QVERIFY(w->runButton()->isCheckable());
    QCOMPARE(w->resetButton()->text(), QStringLiteral("Сброс"));
    QCOMPARE(w->quitButton()->text(), QStringLiteral("Закрыть"));
    // One second, in milliseconds.
    QCOMPARE(w->reportTimer().interval(), 1000);
    QCOMPARE(w->tabWidget()->count(), 0);
}

// Uses port 1 so that the port number carried by the request and reset signals differs from the
// default 0.
void TestPortReport::buttons()
{
    Win win(1);
    // The FIFO is set running by hand and filled before the window is started. Pressing the button
    // must discard these bytes; otherwise the tab count checked below would be 1.
    win.fifo.Run(true);
    win.feed(TPortRecord(true, 0).u16(30, 0x00FF));   // left from before: never shown
    win.start();
    // The order is part of the check: polling is switched on first, then the first request goes
    // out at once, without waiting a second for the timer.
    QCOMPARE(win.log, (QStringList{"run 1", "req 1"}));
    QCOMPARE(win.w->runButton()->text(), LatinStop);
    QVERIFY(win.w->reportTimer().isActive());
    QCOMPARE(win.w->tabWidget()->count(), 0);
    // Calls the slot by name instead of waiting for a tick. The result is false if no slot called
    // Timer can be invoked, so renaming it fails here at run time, not when compiling.
    QVERIFY(QMetaObject::invokeMethod(win.w, "Timer"));
    QCOMPARE(win.log.last(), QStringLiteral("req 1"));
    win.w->runButton()->click();
    QCOMPARE(win.log.last(), QStringLiteral("run 0"));
    QCOMPARE(win.w->runButton()->text(), LatinStart);
    // States the Latin C by its code, because a Cyrillic С (U+0421) would look identical in the
    // source and in a failure message.
    QVERIFY(win.w->runButton()->text().at(0).unicode() == 0x43);
    // "Сброс" while stopped still asks for the reset.
    win.log.clear();
    win.w->resetButton()->click();
    // The whole log is compared, so the reset must not bring a report request or a run change with
    // it.
    QCOMPARE(win.log, QStringList{"rst 1"});
}

// Losing the link stops the window completely, and getting it back only enables the button again:
// the user has to restart the polling. The values already shown survive the loss.
void TestPortReport::linkState()
{
    Win win;
    win.start();
    win.feed(TPortRecord(true, 0).u16(30, 0x0001));
    win.w->setRdy(false);
    QVERIFY(!win.w->runButton()->isEnabled());
    QVERIFY(!win.w->runButton()->isChecked());
    QCOMPARE(win.w->runButton()->text(), LatinStart);
    QVERIFY(!win.w->reportTimer().isActive());
    QVERIFY(!win.fifo.IsRun());
    QCOMPARE(leds(win.page(), IpRow), QStringLiteral("10000000"));   // pages keep their values
    win.log.clear();
    win.w->setRdy(true);
    QVERIFY(win.w->runButton()->isEnabled());
    QVERIFY(!win.w->runButton()->isChecked());
    // The empty log shows that the returning link sends neither a run change nor a request by
    // itself.
    QCOMPARE(win.log, QStringList());
    // A link-up report leaves a running window running.
    win.start();
    win.w->setRdy(true);
    QVERIFY(win.w->runButton()->isChecked());
    QVERIFY(win.fifo.IsRun());
}

// Several records may be waiting when the window is told about new data, so it has to empty the
// FIFO on one signal, not take one record per signal.
void TestPortReport::queuedRecords()
{
    Win win;
    win.start();
    // With its signals blocked the FIFO stores records without the window hearing of them. Three
    // pile up here, and the fourth, put after unblocking, has to bring them all through.
    win.fifo.blockSignals(true);
    for (quint16 m : {0x01, 0x02, 0x04})
        win.feed(TPortRecord(true, 0).u16(30, m));
    win.fifo.blockSignals(false);
    win.feed(TPortRecord(true, 0).u16(30, 0x80));
    // 0x80 is the fourth record (bit 7, rightmost LED). Taking a single record per signal would
    // show the first, 10000000, and leave words in the FIFO.
    QCOMPARE(leds(win.page(), IpRow), QStringLiteral("00000001"));
    QCOMPARE(win.fifo.usedWords(), 0u);
    // Oldest first: a short record after them shows zeros, not their bytes.
    TPortRecord shortRec(true, 0);
    // Offsets count bytes, so 30 bytes end just before the word at offset 30 that feeds the IP
    // LEDs. The missing word has to read as zero.
    win.fifo.Put(shortRec.data(), 30);
    QCOMPARE(leds(win.page(), IpRow), QStringLiteral("00000000"));
}

// Word 40 is the high half and word 42 the low half of a signed 32-bit number: 0xFFFF and 0xFFFE
// form 0xFFFFFFFE, shown as -2, while 0x0001 and 0x0000 give 65536. Swapped halves would fail the
// -2 and 65536 rows.
void TestPortReport::common_data()
{
    QTest::addColumn<int>("w40");
    QTest::addColumn<int>("w42");
    QTest::addColumn<QString>("sync");
    QTest::newRow("-2") << 0xFFFF << 0xFFFE << "-2";
    QTest::newRow("-1") << 0xFFFF << 0xFFFF << "-1";
    QTest::newRow("65536") << 0x0001 << 0x0000 << "65536";
    QTest::newRow("0") << 0 << 0 << "0";
}

// Runs the fields shared by the pages through eight combinations of edition, mode and port, each
// in a new window, so a page class that forgets the common part is caught.
void TestPortReport::common()
{
    QFETCH(int, w40);
    QFETCH(int, w42);
    QFETCH(QString, sync);
    // Every page: IP LEDs from word 30, the signed reset count from 40/42.
    struct Case
    {
        bool nt;
        quint16 mode;
        int port;
    };
    for (const Case &c : {Case{false, 0, 0}, Case{false, 1, 0}, Case{false, 2, 0}, Case{true, 0, 0}, Case{true, 1, 0},
                          Case{true, 1, 1}, Case{true, 2, 0}, Case{true, 4, 0}}) {
        Win win(c.port, 10);
        win.start();
        win.feed(TPortRecord(c.nt, c.mode).u16(30, 0x0105).u16(40, quint16(w40)).u16(42, quint16(w42)));
        QCOMPARE(win.classes().size(), 1);
        // 0x0105 has bits 0, 2 and 8 set. The row has eight LEDs, so bit 8 has no effect.
        QCOMPARE(leds(win.page(), IpRow), QStringLiteral("10100000"));
        QCOMPARE(text(win.page(), SyncRow), sync);
        // A foreign id changes nothing.
        static_cast<WDevReportPage *>(win.page())->setReport(1, TPortRecord(c.nt, c.mode).u16(30, 0xFF).data());
        QCOMPARE(leds(win.page(), IpRow), QStringLiteral("10100000"));
    }
}

// Percentages are cut, not rounded: 3/7 is 42.8 and gives 42, 199/200 is 99.5 and gives 99. A fill
// above the size, such as 202 of 200, leaves the bar at its earlier 60, and a size of 0 gives 0.
void TestPortReport::bars_data()
{
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("value");   // after 60 of 100 before
    QTest::newRow("50/200") << 50 << 200 << 25;
    QTest::newRow("3/7") << 3 << 7 << 42;
    QTest::newRow("5/8") << 5 << 8 << 62;
    QTest::newRow("199/200") << 199 << 200 << 99;
    QTest::newRow("200 of 200 full") << 200 << 200 << 100;
    QTest::newRow("202 of 200 keeps") << 202 << 200 << 60;
    QTest::newRow("3/4") << 3 << 4 << 75;
    QTest::newRow("300/200 keeps") << 300 << 200 << 60;
    QTest::newRow("65535/1 keeps") << 65535 << 1 << 60;
    QTest::newRow("size 0") << 5 << 0 << 0;
}

// Level 10 is needed because some pages leave their bar out of the layout at lower levels. Each
// bar is first brought to 60, so a refused value can be told from one that was set to 0 or 100.
void TestPortReport::bars()
{
    QFETCH(int, fill);
    QFETCH(int, size);
    QFETCH(int, value);
    // Every bar of every page, first at 60 %.
    struct Case
    {
        bool nt;
        quint16 mode;
        const char *caption;
        // Offset of the fill word; the size follows two bytes later. The mode 2 pages have two
        // bars, at 32 and 36.
        int at;
    };
    const QList<Case> cases{{false, 0, "Загрузка буфера радиостанций:", 32}, {false, 1, "Загрузка буфера команд:", 32},
                            {false, 2, "Загрузка буфера радиостанций:", 32}, {false, 2, "Загрузка буфера терминала:", 36},
                            {true, 0, "Загрузка буфера терминалов:", 32},   {true, 1, "Загрузка буфера команд:", 32},
                            {true, 2, "Загрузка буфера RXD:", 32},          {true, 2, "Загрузка буфера TXD:", 36},
                            {true, 4, "Загрузка буфера команд:", 32}};
    for (const Case &c : cases) {
        Win win(0, 10);
        win.start();
        win.feed(TPortRecord(c.nt, c.mode).u16(c.at, 60).u16(c.at + 2, 100));
        const QString caption = QString::fromUtf8(c.caption);
        QCOMPARE(bar(win.page(), caption), 60);
        win.feed(TPortRecord(c.nt, c.mode).u16(c.at, quint16(fill)).u16(c.at + 2, quint16(size)));
        QCOMPARE(bar(win.page(), caption), value);
    }
    // load() returns -1 for a fill it refuses, and the expected value 60 stands for that here. A
    // data row whose true result is 60 %, such as 3 of 5, would therefore be misread as a refusal.
    QCOMPARE(WDevReportPortPage::load(quint16(fill), quint16(size)), value == 60 ? -1 : value);
}

// The mode text is read before show(), so it must be set when the page is built and not come from
// a record.
void TestPortReport::ltPages()
{
    Page<WDevReportPortLtAud> aud(10);
    QCOMPARE(text(aud.page, ModeRow), QStringLiteral("Транзит аудио"));
    // The low byte 0x81 lights the first and last LED; bit 8 is ignored.
    aud.show(TPortRecord(false, 0).u16(44, 0x0181));
    QCOMPARE(leds(aud.page, QStringLiteral("Подключение к радиостанциям:")), QStringLiteral("10000001"));

    Page<WDevReportPortLtSm> sm(10);
    QCOMPARE(text(sm.page, ModeRow), QStringLiteral("Терминал IO"));
    // Word 48 holds four single LEDs. 0x000C lights the controller port and PTT line and leaves
    // BAT and VDD dark; the second record, 0x0003, reverses this and shows that LEDs are also
    // switched off again.
    sm.show(TPortRecord(false, 1).u16(44, 0x0002).u16(46, 0x0040).u16(48, 0x000C));
    QCOMPARE(leds(sm.page, QStringLiteral("Подключение к радиостанциям:")), QStringLiteral("01000000"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние РТТ радиостанций:")), QStringLiteral("00000010"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние порта контроллера:")), QStringLiteral("1"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние линии РТТ:")), QStringLiteral("1"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние линии BAT:")), QStringLiteral("0"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние линии VDD:")), QStringLiteral("0"));
    sm.show(TPortRecord(false, 1).u16(48, 0x0003));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние линии BAT:")), QStringLiteral("1"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние линии VDD:")), QStringLiteral("1"));
    QCOMPARE(leds(sm.page, QStringLiteral("Состояние порта контроллера:")), QStringLiteral("0"));

    Page<WDevReportPortLtGm> gm;
    QCOMPARE(text(gm.page, ModeRow), QStringLiteral("Терминал GM"));
    gm.show(TPortRecord(false, 2)
                .u16(44, 0x0001)
                .u16(46, 0x0002)
                .u16(48, 0x0004)
                .u16(50, 0x0008)
                .u16(52, 0x0006)
                .u16(54, 0xFFFF)
                .u16(56, 0xFFFE)
                .u32(58, 7));
    QCOMPARE(leds(gm.page, QStringLiteral("Состояние радиостанций:")), QStringLiteral("10000000"));
    QCOMPARE(leds(gm.page, QStringLiteral("Состояние РТТ радиостанций:")), QStringLiteral("01000000"));
    QCOMPARE(leds(gm.page, QStringLiteral("Подключение терминала к радиостанциям:")), QStringLiteral("00100000"));
    QCOMPARE(leds(gm.page, QStringLiteral("Работа терминала с радиостанциями:")), QStringLiteral("00010000"));
    // One row with three LEDs in bit order: 0x0006 has bit 0 clear and bits 1 and 2 set, so BAT is
    // off, VDD and readiness are on.
    QCOMPARE(leds(gm.page, QStringLiteral("Линии BAT | VDD | готовность терминала:")), QStringLiteral("011"));
    // Words 54 and 56 form 0xFFFFFFFE, high half first, but error counters are unsigned:
    // 4294967294 here, where the sync counter would show -2.
    QCOMPARE(text(gm.page, QStringLiteral("Счетчик ошибок шины SBEP:")), QStringLiteral("4294967294"));
    QCOMPARE(text(gm.page, QStringLiteral("Счетчик повторных передач шины SBEP:")), QStringLiteral("7"));
}

// One word carries both rows: bit 8 is the audio port and the low byte the eight terminals. The
// three records set both, then each part alone, so a mix-up of the two shows.
void TestPortReport::ntAud()
{
    Page<WDevReportPortNtAud> p(10);
    const QString audio = QStringLiteral("Подключение аудио порта:");
    const QString terms = QStringLiteral("Подключение терминалов управления:");
    p.show(TPortRecord(true, 0).u16(44, 0x01FF));
    QCOMPARE(leds(p.page, audio), QStringLiteral("1"));
    QCOMPARE(leds(p.page, terms), QStringLiteral("11111111"));
    p.show(TPortRecord(true, 0).u16(44, 0x0100));
    QCOMPARE(leds(p.page, audio), QStringLiteral("1"));
    QCOMPARE(leds(p.page, terms), QStringLiteral("00000000"));
    p.show(TPortRecord(true, 0).u16(44, 0x0001));
    QCOMPARE(leds(p.page, audio), QStringLiteral("0"));
}

void TestPortReport::ntGm()
{
    Page<WDevReportPortNtGm> p;
    // The state text shares this row with the radio link LED and is read from column 2.
    const QString first = RadioLink.left(RadioLink.size() - 1) + QStringLiteral("[Состояние]:");
    const QString bat = QStringLiteral("Состояние линии BAT [напряжение, В]:");
    const QString vdd = QStringLiteral("Состояние линии VDD [напряжение, В]:");
    QCOMPARE(text(p.page, ModeRow), QStringLiteral("MOTOROLA GM"));
    QCOMPARE(text(p.page, first, 2), QStringLiteral("-"));
    // Words 52 and 54 each split into bit 8 for the radio and the low byte for the terminals. Line
    // state and voltage come from separate words: BAT is dark (bit 0 of word 56) yet shows
    // 11.1692, while VDD is lit with 0.0000.
    p.show(TPortRecord(true, 2)
               .u16(52, 0x0100)
               .u16(54, 0x0181)
               .u16(44, 0xFFFF)
               .u16(46, 0xFFFF)
               .u32(48, 12)
               .u16(56, 0x0002)
               .u16(58, 2048)
               .u16(60, 0)
               .u16(62, 4));
    QCOMPARE(leds(p.page, first), QStringLiteral("1"));
    QCOMPARE(text(p.page, first, 2), QStringLiteral("  [ Готов к работе ]"));
    QCOMPARE(leds(p.page, QStringLiteral("Подключение терминалов управления:")), QStringLiteral("00000000"));
    QCOMPARE(leds(p.page, QStringLiteral("Состояние РТТ радиостанции:")), QStringLiteral("1"));
    QCOMPARE(leds(p.page, QStringLiteral("Состояние РТТ терминалов управления:")), QStringLiteral("10000001"));
    QCOMPARE(text(p.page, QStringLiteral("Количество ошибок при приеме:")), QStringLiteral("4294967295"));
    QCOMPARE(text(p.page, QStringLiteral("Количество повторных передач:")), QStringLiteral("12"));
    QCOMPARE(leds(p.page, bat), QStringLiteral("0"));
    QCOMPARE(leds(p.page, vdd), QStringLiteral("1"));
    QCOMPARE(text(p.page, bat, 2), QStringLiteral("  [ 11.1692 ]"));
    QCOMPARE(text(p.page, vdd, 2), QStringLiteral("  [ 0.0000 ]"));
    // The number in the text is a step within its phase: state 1 is step 0 and 3 is step 2 of
    // switching on, 5 and 6 are steps 0 and 1 of switching off. A state from 7 up, as far as
    // tested here, falls back to the dash.
    const QList<QPair<int, QString>> states{{0, "  [ Отключено ]"},  {1, "  [ Включение 0 ]"}, {3, "  [ Включение 2 ]"},
                                            {5, "  [ Выключение 0 ]"}, {6, "  [ Выключение 1 ]"}, {7, "-"},
                                            {0xFFFF, "-"}};
    for (const auto &s : states) {
        p.show(TPortRecord(true, 2).u16(62, quint16(s.first)));
        QCOMPARE(text(p.page, first, 2), s.second);
    }
}

void TestPortReport::ntRep()
{
    Page<WDevReportPortNtRep> p;
    const QString csq = QStringLiteral("Состояние линии CSQ:");
    const QString timer = QStringLiteral("Таймер сброса РТТ, сек.:");
    QCOMPARE(text(p.page, ModeRow), QStringLiteral("Ретраслятор"));
    // CSQ is the top bit of word 52. The timer counts fiftieths of a second, so 75 shows as 1.50.
    // Bit 8 of word 46 must not light any of the eight PTT LEDs.
    p.show(TPortRecord(true, 4).u16(52, 0x8000).u16(54, 75).u16(44, 0x01FF).u16(46, 0x0100).u16(48, 2048));
    QCOMPARE(leds(p.page, csq), QStringLiteral("1"));
    QCOMPARE(text(p.page, timer), QStringLiteral("1.50"));
    QCOMPARE(leds(p.page, RadioLink), QStringLiteral("1"));
    QCOMPARE(leds(p.page, QStringLiteral("Подключение контроллеров/терминалов:")), QStringLiteral("11111111"));
    QCOMPARE(leds(p.page, QStringLiteral("Управление РТТ:")), QStringLiteral("00000000"));
    QCOMPARE(text(p.page, QStringLiteral("Контакт BAT, напряжение В:")), QStringLiteral("11.1692"));
    QCOMPARE(text(p.page, QStringLiteral("Контакт VDD, напряжение В:")), QStringLiteral("0.0000"));
    // An empty record has to put fields back to zero, not leave the previous values standing.
    p.show(TPortRecord(true, 4));
    QCOMPARE(leds(p.page, csq), QStringLiteral("0"));
    QCOMPARE(text(p.page, timer), QStringLiteral("0.00"));
}

// Feeds the same records to both SM pages, which must give the same texts under their different
// contact captions.
void TestPortReport::ntSm()
{
    Page<WDevReportPortNtSmRad> rad;
    Page<WDevReportPortNtSmAcc> acc;
    const QStringList radRows{"Контакт 2, лог уровень:", "Контакт 6, лог уровень:", "Контакт 7, лог уровень:"};
    const QStringList accRows{"Контакт 2, лог уровень:", "Контакт 3, лог уровень:", "Контакт 4, лог уровень:"};
    QCOMPARE(text(rad.page, ModeRow), QStringLiteral("Радио IO"));
    struct Case
    {
        // Two bit masks with one bit per contact, not halves of a number: bit j belongs to the
        // j-th caption in the row lists.
        quint16 low, high;
        QStringList texts;
    };
    // A set low bit wins: in the first case contact 0 has both bits and reads "Низкий", contacts 1
    // and 2 have just the high bit and read "Высокий". With neither bit the contact is "Отключен".
    // Bits 3 and up are ignored, as 0xFFF8 shows.
    const QList<Case> cases{{0x0001, 0x0007, {"Низкий", "Высокий", "Высокий"}},
                            {0, 0, {"Отключен", "Отключен", "Отключен"}},
                            {0xFFF8, 0xFFF8, {"Отключен", "Отключен", "Отключен"}},
                            {0x0004, 0x0001, {"Высокий", "Отключен", "Низкий"}}};
    for (const Case &c : cases) {
        const TPortRecord r = TPortRecord(true, 1).u16(52, c.low).u16(54, c.high).u16(44, 0x0100).u16(48, 2048);
        rad.show(r);
        acc.show(r);
        for (int j = 0; j < 3; ++j) {
            QCOMPARE(text(rad.page, radRows[j]), c.texts[j]);
            QCOMPARE(text(acc.page, accRows[j]), c.texts[j]);
        }
        QCOMPARE(leds(rad.page, RadioLink), QStringLiteral("1"));
        QCOMPARE(leds(acc.page, QStringLiteral("Подключение терминалов управления:")), QStringLiteral("00000000"));
        QCOMPARE(text(rad.page, QStringLiteral("Контакт BAT, напряжение В:")), QStringLiteral("11.1692"));
    }
    // The twins differ only in the captions of rows 8 and 9.
    QCOMPARE(rows(rad.page), rows(acc.page));
    // captionLabel() gives null for a caption the page lacks, so each twin is checked not to carry
    // the other's contact.
    QVERIFY(!captionLabel(rad.page, accRows[1]));
    QVERIFY(!captionLabel(acc.page, radRows[2]));
}

void TestPortReport::rowCounts_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 10") << 10;
    QTest::newRow("level 5") << 5;
}

// Each sum is three common rows plus the page's own. Three pages gain one more at level 10: LtSm
// has 3 + 6 + 1 = 10 rows there and 9 at level 5. The remaining four have the same count at both
// levels.
void TestPortReport::rowCounts()
{
    QFETCH(int, level);
    const int extra = level == 10 ? 1 : 0;
    // The temporary page lives until the end of the full expression, long enough for rows() to
    // count it.
    QCOMPARE(rows(Page<WDevReportPortLtAud>(level).page), 3 + 1 + extra);
    QCOMPARE(rows(Page<WDevReportPortLtSm>(level).page), 3 + 6 + extra);
    QCOMPARE(rows(Page<WDevReportPortNtAud>(level).page), 3 + 2 + extra);
    QCOMPARE(rows(Page<WDevReportPortLtGm>(level).page), 3 + 9);
    QCOMPARE(rows(Page<WDevReportPortNtGm>(level).page), 3 + 10);
    QCOMPARE(rows(Page<WDevReportPortNtRep>(level).page), 3 + 8);
    QCOMPARE(rows(Page<WDevReportPortNtSmRad>(level).page), 3 + 9);
    // The unplaced bar is fed all the same.
    Page<WDevReportPortLtSm> sm(level);
    sm.show(TPortRecord(false, 1).u16(32, 1).u16(34, 2));
    QCOMPARE(sm.page->findChildren<QProgressBar *>().value(0)->value(), 50);
    // isVisibleTo() asks whether the bar would show if the page did. The page is never shown here,
    // so isVisible() would be false at either level.
    QCOMPARE(sm.page->findChildren<QProgressBar *>().value(0)->isVisibleTo(sm.page), level == 10);
}

// A page without data must look empty: dashes for values, no green LED and bars at 0.
void TestPortReport::beforeFirstRecord()
{
    Page<WDevReportPortNtGm> p;
    for (QLabel *l : p.page->findChildren<QLabel *>()) {
        auto *g = qobject_cast<QGridLayout *>(l->parentWidget()->layout());
        int row, col, rs, cs;
        g->getItemPosition(g->indexOf(l), &row, &col, &rs, &cs);
        // Column 0 holds the captions. The mode text is exempt because it is fixed when the page
        // is built.
        if (col > 0 && l->text() != QStringLiteral("MOTOROLA GM"))
            QCOMPARE(l->text(), QStringLiteral("-"));
    }
    for (TGraphicsLed *row : p.page->findChildren<TGraphicsLed *>())
        for (QGraphicsEllipseItem *e : row->leds())
            QVERIFY(e->brush().color() != QColor(0, 255, 0));
    for (QProgressBar *b : p.page->findChildren<QProgressBar *>())
        QCOMPARE(b->value(), 0);
    QCOMPARE(p.page->objectName(), QStringLiteral("Общая"));
}

void TestPortReport::throughTheMainWindow_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("NT GM") << true;
    QTest::newRow("LT SM") << false;
}

// Takes the whole path: a report body in the simulated controller, the link, the main window and
// the port window. It then closes the window and checks that its polling ends with it.
void TestPortReport::throughTheMainWindow()
{
    QFETCH(bool, nt);
    QVERIFY(linkUp(nt ? P::Nt : P::Lt, 600));
    const TPortRecord body = nt ? TPortRecord(true, 2).u16(30, 0x0081).u16(62, 4).u16(58, 2048)
                                : TPortRecord(false, 1).u16(30, 0x0003).u16(48, 0x0004);
    // The 7 and 2 reappear as the start of the poll entry "7.2.0" counted at the end; the reset is
    // logged as "7.1.0". The body is cut to suit the last word each page needs: 62 for NT and 48
    // for LT, 14 bytes apart just like 36 and 22.
    reports->setBody(7, 2, body.wire().left(nt ? 36 : 22));
    const QString title = (nt ? QStringLiteral(" K-516NT") : QStringLiteral(" K-516LT"))
                          + QStringLiteral(" - Статистика - Радио 1");
    auto *win = open<WDevReportPort>(0x1600, title);
    QVERIFY(win);
    // The button stays disabled until the window has been told that the link is up, and a click on
    // a disabled button does nothing.
    QTRY_VERIFY(win->runButton()->isEnabled());
    win->runButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(win->tabWidget()->count(), 1, Generous);
    QWidget *page = win->tabWidget()->widget(0);
    QCOMPARE(page->metaObject()->className(), nt ? "WDevReportPortNtGm" : "WDevReportPortLtSm");
    QTRY_COMPARE_WITH_TIMEOUT(leds(page, IpRow), nt ? QStringLiteral("10000001") : QStringLiteral("11000000"),
                              Generous);
    if (nt) {
        const QString first = RadioLink.left(RadioLink.size() - 1) + QStringLiteral("[Состояние]:");
        QCOMPARE(text(page, first, 2), QStringLiteral("  [ Готов к работе ]"));
        QCOMPARE(text(page, QStringLiteral("Состояние линии BAT [напряжение, В]:"), 2), QStringLiteral("  [ 11.1692 ]"));
    } else {
        QCOMPARE(leds(page, QStringLiteral("Состояние порта контроллера:")), QStringLiteral("1"));
    }
    win->resetButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(sent().contains(QStringLiteral("7.1.0")), Generous);
    // Set before the click, because the window deletes itself on closing and win must not be used
    // after that. The wait runs the event loop, where the deletion takes place.
    QPointer<WDevReportPort> guard(win);
    win->quitButton()->click();
    QTRY_VERIFY(guard.isNull());
    // Nothing polls the port any more: the link runs dry and stays so.
    QTRY_VERIFY_WITH_TIMEOUT(!w->link()->isRunning(), Generous);
    // The count is taken once the link is idle. The link is then woken with reqConn() and left to
    // go idle again; a window still asking for reports would add another "7.2.0".
    const int polls = sent().count(QStringLiteral("7.2.0"));
    w->link()->reqConn();
    QTRY_VERIFY_WITH_TIMEOUT(sent().size() > 0 && !w->link()->isRunning(), Generous);
    QCoreApplication::processEvents();
    QCOMPARE(sent().count(QStringLiteral("7.2.0")), polls);
    QCOMPARE(linkDown(), QStringList());
}

// QTEST_MAIN supplies main() and the application object the widgets need. The .moc include has to
// follow, because a Q_OBJECT class declared in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestPortReport)
#include "tst_portreport.moc"
