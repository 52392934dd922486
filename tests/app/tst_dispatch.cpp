// Window dispatch and close handling, firmware and read take-over tasks,
// new configurations.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <cstring>

#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TK526.h"
#include "app/TWinNum.h"
#include "app/TWindowTable.h"
#include "link/TCrc16.h"
#include "link/TDevBoard.h"
#include "link/TDevFlashForm.h"
#include "link/TDevThread.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskLoad.h"
#include "link/WDevTaskMcu.h"
#include "link/WDevTaskRead.h"
#include "app/WDevNew.h"
#include "app/WInfo.h"
#include "controller/ports/WDevDecoder.h"
#include "controller/ports/WDevLtEncoder.h"
#include "controller/ports/WDevLtRecoder.h"
#include "controller/ports/WDevNtEncoder.h"
#include "controller/ports/WDevNtEncoderBack.h"
#include "controller/ports/WDevNtRecoder.h"
#include "controller/ports/WDevRadioLt.h"
#include "controller/ports/WDevRadioNt.h"
#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtAddr.h"
#include "app/WService.h"
#include "controller/registers/WMac.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "controller/reports/WDevReportGeneral.h"
#include "controller/reports/WDevReportNet.h"
#include "terminal/panels/WTerm.h"
#include "terminal/engine/TTermNetCfgText.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/TTermNetDefaults.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"
#include "terminal/engine/WTermNetCfg.h"
#include "terminal/engine/WTermNetCfgApp.h"
#include "terminal/engine/WTermNetReport.h"
#include "tests/support/TConnectWarnings.h"
#include "tests/support/TEngineWatch.h"
#include "tests/support/TLinkProbe.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TNetTestSetup.h"
#include "tests/support/TScriptedAudInput.h"
#include "tests/support/TScriptedDialogs.h"
#include "tests/support/TSimController.h"
#include "tests/support/TSimSpiFlash.h"
#include "tests/support/TSimUsb.h"

namespace {

// A controller image told apart from others by one byte.
TDevFile markedImage(bool nt, quint8 marker)
{
    // The byte at payload[100] is what later tests read back to see which image the documents hold
    // after a question or a take-over.
    TDevFile img = TMainWindowFixture::controllerImage(nt);
    img.payload[100] = marker;
    return img;
}

// Counts the close events a widget receives.
class TCloseCounter : public QObject
{
public:
    // Starts at 0 and grows by one per QEvent::Close, so a widget closed twice by two different
    // paths shows up as 2.
    int closes = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            ++closes;
        // Returning false lets the event go on to the widget, so counting a close does not prevent
        // it.
        return false;
    }
};

// Walks the tree one path element per level, comparing the text of column 0 exactly. A missing
// element ends the walk with null, and an empty path gives null too. For {"Сеть", "IP Канал 3"} it
// picks "Сеть" among the top-level items, then looks through its children.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *item = nullptr;
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        // Until a first element has matched, item is null and the candidates are the top-level
        // items; afterwards they are the children of the last match.
        const int n = item ? item->childCount() : tree->topLevelItemCount();
        // The !next condition ends the scan at the first match, so among siblings with equal text
        // the topmost one wins.
        for (int i = 0; i < n && !next; ++i) {
            QTreeWidgetItem *c = item ? item->child(i) : tree->topLevelItem(i);
            if (c->text(0) == text)
                next = c;
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

// Compares the end of a log line, so whatever stands before the arrow is ignored, but the message
// must match in full up to the end of the line.
bool logHas(TK526 &w, const QString &text)
{
    for (const QString &l : w.logView()->toPlainText().split(QLatin1Char('\n')))
        if (l.endsWith(QStringLiteral("-> ") + text))
            return true;
    return false;
}

// Finds a window by title and then by class. Some windows are sub-windows themselves and others
// are plain widgets inside one, so both forms are tried. Null means either that no window has this
// title or that the one found is of another class; callers check for null before using the result.
template <class T>
T *windowOf(TK526 &w, const QString &title)
{
    QMdiSubWindow *s = w.windows().find(title);
    if (!s)
        return nullptr;
    if (auto *t = qobject_cast<T *>(s))
        return t;
    return qobject_cast<T *>(s->widget());
}

// The window of a sub-window that sends reqClose: itself or the widget it wraps.
QObject *closer(QMdiSubWindow *s)
{
    // indexOfSignal() wants the normalized signature, without spaces or argument names, and gives
    // -1 when the class has no such signal.
    if (s->metaObject()->indexOfSignal("reqClose(QString,bool)") >= 0)
        return s;
    return s->widget();
}

// The value shown beside a caption on one of a report window's pages.
QString reportValue(QWidget *window, const QString &caption)
{
    // The search covers nested pages as well, and the first label with this caption decides the
    // result. An empty string means that no value label stands to its right, while "(no caption)"
    // means that the caption was not found at all, so a failed comparison tells the two apart.
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (l->text() != caption)
            continue;
        auto *grid = qobject_cast<QGridLayout *>(l->parentWidget()->layout());
        if (!grid)
            return QString();
        int row = 0, col = 0, rows = 0, cols = 0;
        // Turns the caption's index in the layout into its row and column; the value is expected
        // in the same row, one column to the right.
        grid->getItemPosition(grid->indexOf(l), &row, &col, &rows, &cols);
        QLayoutItem *item = grid->itemAtPosition(row, col + 1);
        auto *value = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return value ? value->text() : QString();
    }
    return QStringLiteral("(no caption)");
}

// Every record of a terminal image that holds its level-0 defaults, as
// '1' or '0' in the order net 0, out 0, net 1, out 1, ..., out 7, inp.
QString holdsDefaults(const TTermFile &t, const TTermNetCfg *net, const TAudOutCfg &out, const TAudInpCfg &inp)
{
    // The result has 17 characters: eight net/out pairs and one for the input. If just net 0 and
    // out 0 held their defaults, it would start with "11" and go on with fifteen zeros.
    QString s;
    for (int i = 0; i < 8; ++i) {
        // Records are compared as raw memory, padding included, so both sides must have been
        // zeroed before the settings windows filled them. Each channel has a network default of
        // its own, whereas all outputs share one.
        s += QLatin1Char(std::memcmp(&t.net[i], &net[i], sizeof net[i]) == 0 ? '1' : '0');
        s += QLatin1Char(std::memcmp(&t.out[i], &out, sizeof out) == 0 ? '1' : '0');
    }
    s += QLatin1Char(std::memcmp(&t.inp, &inp, sizeof inp) == 0 ? '1' : '0');
    return s;
}

} // namespace

// Tests of the main window from opening a window by number or tree item to its close request,
// including what a close passes on to the documents, the engines and the link. The window w comes
// from the fixture: init() opens a new one before a test or data row and cleanup() closes it, so
// nothing carries over in the window itself. Simulated controllers and scripted dialogs take the
// place of hardware and user input.
class TestDispatch : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first two run once around the whole class, the other
    // two around each test function and, for data-driven tests, around each row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openByItem();
    void openRegisterEditor();
    void openReportWindow();
    void openNothing();
    // A slot ending in _data is not a test; it fills the table whose rows the slot of the same
    // name fetches by column name with QFETCH.
    void levelReachesLink_data();
    void levelReachesLink();
    void dspImageLimit_data();
    void dspImageLimit();
    void readAndAboutActions();
    void closeUnregisteredIgnored();
    void closeHandlersTerminal();
    void terminalReportWindow();
    void everyWindowCloses();
    void closeHandlersStatus_data();
    void closeHandlersStatus();
    void closeReportsDisconnect();
    void firmware();
    void takeOver_data();
    void takeOver();
    void takeOverThroughTheLink();
    void newControllerConfig_data();
    void newControllerConfig();
    void newTerminalConfig();
    void createQuestion();
    void levelZeroWindowsSurviveTheirClose();

private:
};

void TestDispatch::initTestCase()
{
    setUpCase();
}

void TestDispatch::cleanupTestCase()
{
    tearDownCase();
}

void TestDispatch::init()
{
    resetState();
    // New channel settings point at loopback, never at the built-in address.
    QSettings().setValue(QLatin1String(TTermNetDefaults::CtrlIpKey), QStringLiteral("127.0.0.1"));
    // The window opens last, when the loopback address is already in the settings, so channel
    // settings created during the test pick it up.
    QVERIFY(openShownWindow());
}

// Runs after failed tests too. The state of the channels is collected first, because the engine is
// reached through the window that is about to close; the checks come last, so the window is closed
// even if one of them fails.
void TestDispatch::cleanup()
{
    bool running = false;
    // The null check on w covers tests that close the main window themselves and reset the
    // pointer, as the DSP image test does.
    for (int ch = 0; w && ch < 8; ++ch)
        running = running || w->netEngine()->channelRunning(ch);
    const QStringList warnings = closeWindow();
    QVERIFY2(!running, "a network channel was left running");
    QCOMPARE(warnings, QStringList());
}

// Follows one settings window from the tree item to its saved record. The image is prepared before
// it is adopted, so the window can prove by the address it shows that it was built over record 2
// and not over a neighbour.
void TestDispatch::openByItem()
{
    TScriptedDialogs dialogs;
    TDevFile img = controllerImage(true);
    // Valid records with own addresses 10.1.2.2 and 10.1.2.3 in channels 1
    // and 2 (words 0x0A01, 0x020n).
    for (quint8 ch : {1, 2}) {
        // Network records of this edition are 166 bytes long and start at byte 800 of the image,
        // so channel 1 is at 966 and channel 2 at 1132.
        quint8 *rec = reinterpret_cast<quint8 *>(&img) + 800 + 166 * ch;
        // Built with level 0, the window writes valid defaults into the record and closes itself
        // inside its constructor. It does not delete itself, hence the immediate delete; the
        // filled record stays in img.
        delete new WDevNetNt(nullptr, rec, ch, 0);
        quint8 *own = rec + 6;
        // The address is two 16-bit words, low byte first. For channel 2 the bytes 01 0A 03 02 are
        // the words 0x0A01 and 0x0203, shown as 10.1.2.3.
        const quint8 bytes[4] = {0x01, 0x0A, quint8(ch + 1), 0x02};
        std::memcpy(own, bytes, 4);
    }
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    QTreeWidgetItem *item = findItem(w->devTree(), {"Сеть", "IP Канал 3"});
    QVERIFY(item);
    w->openItem(item, 1);    // column 1: nothing
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    w->openItem(item, 0);
    const QString title = QStringLiteral(" K-516NT - Сеть - IP Канал 3");
    auto *win = windowOf<WDevNetNt>(*w, title);
    QVERIFY(win);
    QCOMPARE(win->windowTitle(), title);
    QVERIFY(win->testAttribute(Qt::WA_DeleteOnClose));
    // Built over record 2 at the user's level: one tab, record 2's own address.
    QCOMPARE(win->tabs()->count(), 1);
    auto *addr = qobject_cast<WDevNetNtAddr *>(win->page(0));
    QVERIFY(addr);
    QCOMPARE(addr->localAddr->text(), QStringLiteral("10.1.2.3"));
    // Again: the open window comes to the front, nothing new is built.
    w->openItem(findItem(w->devTree(), {"Сеть", "IP Канал 1"}), 0);
    // The window of channel 1 was opened in between and took the front, so the active window can
    // be the first one again only if this call raised it.
    w->openItem(item, 0);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(w->mdiArea()->activeSubWindow(), win);
    // A node opens nothing.
    w->openItem(findItem(w->devTree(), {"Сеть"}), 0);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    // Its Save writes record 2 and closes it through the main window.
    QPointer<WDevNetNt> guard(win);
    // Changes one field alone, so the checks after the save can show both that the new value
    // arrived and that the address beside it was kept.
    addr->xcmpPort->setValue(4242);
    win->Save();
    // The window is deleted from the event loop, not inside Save(), so the check has to keep
    // processing events until the guard clears.
    QTRY_VERIFY(guard.isNull());
    const quint8 *rec = reinterpret_cast<const quint8 *>(&w->documents().devImage()) + 800 + 166 * 2;
    // The port is stored low byte first at offset 10: 4242 is 0x1092, so byte 10 holds 0x92 and
    // byte 11 holds 0x10.
    QCOMPARE(int(rec[10] | rec[11] << 8), 4242);
    QCOMPARE(int(rec[6]), 0x01);
    QCOMPARE(int(rec[8]), 0x03);
    QVERIFY(dialogs.boxes.isEmpty());
}

// Here the editor is a plain widget, so the title, the delete-on-close flag and the lifetime
// belong to the wrapping sub-window, while the fields and the test button belong to the widget
// inside.
void TestDispatch::openRegisterEditor()
{
    const TDevFile img = controllerImage(false);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->serviceLevel().setLevel(10);
    // Built over the LT MAC block: what it shows and saves is at 1164.
    quint8 *block = reinterpret_cast<quint8 *>(&w->documents().devImage()) + 1164;
    // Low byte first, 0B 0A is the word 0x0A0B. It is written after the image was adopted,
    // straight into the documents' copy, and before the editor opens, so that the editor reads it.
    block[0] = 0x0B;
    block[1] = 0x0A;
    w->winOpen(0x900);
    const QString title = QStringLiteral(" K-516LT - Сеть - MAC");
    QMdiSubWindow *sub = w->windows().find(title);
    QVERIFY(sub);
    auto *mac = qobject_cast<WMac *>(sub->widget());
    QVERIFY(mac);   // a plain widget wrapped in its own sub-window
    QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(mac->windowTitle(), title);
    QCOMPARE(mac->field[0]->text(), QStringLiteral("0A0B"));
    // The link is down: the state report leaves the test button disabled and up.
    QVERIFY(!mac->frame.bTest->isEnabled());
    // The button is forced on and down by hand, so that its return to disabled and up shows the
    // link state arriving through the event loop rather than the way the button was built.
    mac->frame.bTest->setEnabled(true);
    mac->frame.bTest->setChecked(true);
    QTRY_VERIFY(!mac->frame.bTest->isEnabled());
    QVERIFY(!mac->frame.bTest->isChecked());
    mac->field[0]->setText(QStringLiteral("1234"));
    // The guard watches the wrapping sub-window, because that is the object that has to disappear
    // after the save, taking the editor with it.
    QPointer<QMdiSubWindow> guard(sub);
    mac->Save();
    QTRY_VERIFY(guard.isNull());
    // The text "1234" goes back as the word 0x1234, low byte first. The block pointer is still
    // good here because it points into the documents' image, not into the window.
    QCOMPARE(block[0], quint8(0x34));
    QCOMPARE(block[1], quint8(0x12));
}

void TestDispatch::openReportWindow()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    // Kind 0, id 0x15, index 0: the general statistics window of the controller.
    w->winOpen(0x1500);
    auto *rep = windowOf<WDevReportGeneral>(*w, QStringLiteral(" K-516NT - Статистика - Общая"));
    QVERIFY(rep);
    // The link state arrives through setRdy: no controller, "Старт" disabled.
    QPushButton *start = rep->runButton();
    QVERIFY(start);
    QTRY_VERIFY(!start->isEnabled());
    QVERIFY(!start->isChecked());
}

// Checks that numbers without a window are ignored quietly. A window number holds the kind in its
// top byte, the id in the two middle bytes and the index in the lowest byte: 0x1000708 is kind 1,
// id 7, index 8, one past the last of the eight channels.
void TestDispatch::openNothing()
{
    // No configuration (edition of an empty header is LT): LT-only checks apply.
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    TLinkProbe probe(w->link());
    QVERIFY(probe.waitIdle());
    // Answers from the start of the link would spoil the count below, so the probe waits for the
    // link to settle and then forgets what it has recorded.
    probe.events.clear();
    // Kind 0: LT-only ids, id 26, index out of range; kind 1 out of range;
    // kind 2 unknown id; kind 3.
    for (int num : {0xF00, 0x1000, 0x1A00, 0x0D02, 0x0E02, 0x1000F00, 0x1000708, 0x2000500, 0x3000100})
        w->winOpen(num);
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    // No link request was posted: two posts of our own give exactly two answers.
    w->link()->reqConn();
    w->link()->reqConn();
    QTRY_COMPARE(probe.states().size(), 2);
    // Two answers may have arrived with a third still queued. One more round of events gives an
    // extra answer the chance to appear before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(probe.states().size(), 2);
}

void TestDispatch::levelReachesLink_data()
{
    // "runs" tells whether the configuration write gets through despite the DSP version, and
    // "detailed" whether the link then logs packet lines. Levels 9 and 10 differ in the second
    // alone, which is why both have a row.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("detailed");
    // Level 1 is reached from 10 through "Пользовательский".
    QTest::newRow("1 back through user") << "Dorf_Lupinka" << 1 << false << false;
    QTest::newRow("9") << "Lintcor_Bawdeem" << 9 << true << false;
    QTest::newRow("10") << "Dorf_Lupinka" << 10 << true << true;
}

// Sets the level the way a user does, through the service dialog, and then looks for its effect in
// the link thread: first on the version check of a configuration write, then on the detail of its
// log lines.
void TestDispatch::levelReachesLink()
{
    QFETCH(QString, code);
    QFETCH(int, level);
    QFETCH(bool, runs);
    QFETCH(bool, detailed);
    // A controller with a DSP version the link does not support: the
    // configuration write checks it except at levels 9 and 10.
    TSimController ctl(TSimController::Personality::Nt);
    // The version is set before the controller is plugged in, so the link sees the unsupported one
    // from its first contact.
    ctl.setDspVersion(5, 0, 0);
    TSimSpiFlash flash;
    flash.attach(ctl);
    TSimUsb::bus().plug(&ctl);
    linkIdle();
    // An empty pause function removes the link's waiting times. It is installed before reqLink(),
    // so bringing up the link is shortened as well.
    w->link()->setPause([](int) {});
    const TDevFile img = markedImage(true, 0x21);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    TScriptedDialogs dialogs;
    // Plays the user's part while the dialog would be waiting: it types the code, presses the
    // button and hands back the dialog's own result. The code is captured by value.
    dialogs.execActions.append([code](QDialog *d) {
        auto *s = qobject_cast<WService *>(d);
        s->code->setText(code);
        s->bEnter->click();
        return s->result();
    });
    w->service();
    // The code in this row leads to level 10 first, and user() then drops it to 1. The test thus
    // also covers a level going down again after the higher one was in force.
    if (level == 1) {
        QCOMPARE(w->serviceLevel().level(), 10);
        w->user();
    }
    QCOMPARE(w->serviceLevel().level(), level);
    TLinkProbe probe(w->link());
    w->link()->reqLink();
    QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), 10000);
    // Encodes kind 0, id 4, index 0, which is 0x400, the write task.
    w->winOpen(TWinNum::encode(0, 4, 0));
    QVERIFY(w->windows().find(QStringLiteral(" K-516NT - Задачи - Записать")));
    // Waits for either outcome. If "Stp3" alone were awaited, the row in which the write is
    // refused would always run into the timeout; which of the two came is decided by the next
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(probe.events.contains(QStringLiteral("Stp3"))
                                 || probe.events.contains(QStringLiteral("Err3")), 20000);
    QCOMPARE(probe.events.contains(QStringLiteral("Stp3")), runs);
    // A live register test command, then a link check as a marker.
    const int answered = probe.states().size();
    const quint16 word = 0x1234;
    w->link()->testCodec(1, 0, &word, 2);
    w->link()->reqConn();
    // Reads the probe anew on each call, so the same check serves both for waiting until a packet
    // line appears and for a single look that expects none.
    const auto details = [&probe] {
        for (const QString &line : probe.lines())
            if (line.startsWith(QStringLiteral("Pkt.Id=")))
                return true;
        return false;
    };
    // Another link state may still be on its way from before the marker:
    // the detailed lines are awaited themselves, their absence after it.
    if (detailed) {
        QTRY_VERIFY_WITH_TIMEOUT(details(), 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(probe.states().size() > answered, 10000);
        QVERIFY(!details());
    }
    // The controller and its flash are local objects used from the link thread. They are released
    // and unplugged, and then wait() sees the thread end, before they go out of scope.
    ctl.release();
    TSimUsb::bus().unplug(&ctl);
    w->link()->stop();
    w->link()->wait();
}

void TestDispatch::dspImageLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("loads");
    // The two rows sit on either side of the limit: 0x60000 (393216) bytes is the largest image
    // accepted, and one byte more is refused.
    QTest::newRow("0x60001 refused") << 0x60001 << false;
    QTest::newRow("0x60000 loads") << 0x60000 << true;
}

// The refused row must leave the controller without a single command, whereas the accepted row
// must get as far as programming the flash and then survive the main window closing in the middle
// of the transfer.
void TestDispatch::dspImageLimit()
{
    QFETCH(int, size);
    QFETCH(bool, loads);
    TScriptedDialogs dialogs;
    TSimController ctl(TSimController::Personality::Nt);
    TSimSpiFlash flash;
    flash.attach(ctl);
    TSimUsb::bus().plug(&ctl);
    linkIdle();
    w->link()->setPause([](int) {});
    w->serviceLevel().setLevel(2);
    w->link()->reqLink();
    QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), 10000);
    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("big.rom"));
    {
        // The inner block closes the file, and so writes out its buffered data, before the
        // firmware action reads it.
        QFile f(rom);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(size, '\x5a')), qint64(size));
    }
    // Bringing up the link has already sent commands. The log is emptied here so that the count of
    // 0 expected after a refusal covers the firmware action alone.
    ctl.clearLog();
    dialogs.fileNames = QStringList{rom};
    w->action(TK526::ActFirmware)->trigger();
    // No configuration is loaded in this test, so the title starts with the general word and not
    // with a model name.
    const QString title = QStringLiteral(" Контроллер - Задачи - Загрузить DSP ПО");
    if (!loads) {
        // The identity block at 0x60000 and the configuration stay untouched.
        QCOMPARE(dialogs.warnings().size(), 1);
        QVERIFY(dialogs.warnings().at(0).contains(rom));
        QVERIFY(dialogs.warnings().at(0).contains(QStringLiteral("0x60000")));
        QVERIFY(!w->windows().find(title));
        // Gives anything the action may have posted a turn before the controller's command count
        // is taken.
        QCoreApplication::processEvents();
        QCOMPARE(ctl.commands().size(), 0);
        QCOMPARE(flash.programs(), 0);
    } else {
        QVERIFY(dialogs.warnings().isEmpty());
        QVERIFY(windowOf<WDevTaskDsp>(*w, title));
        // A programming operation in the flash proves that the transfer is under way, which is the
        // state the main window has to be closed in.
        QTRY_VERIFY_WITH_TIMEOUT(flash.programs() > 0, 10000);
        // Closing the main window while the transfer runs ends cleanly.
        QPointer<TK526> main(w);
        w->close();
        // The pointer is cleared because the window deletes itself after closing. cleanup() and
        // the end of this test look at w and must not touch the dead window.
        w = nullptr;
        QTRY_VERIFY(main.isNull());
    }
    ctl.release();
    TSimUsb::bus().unplug(&ctl);
    // When the image was refused the main window still exists and its link is running, so the link
    // is stopped here, before the local controller and flash go. In the other row the window is
    // already gone.
    if (w) {
        w->link()->stop();
        w->link()->wait();
    }
}

void TestDispatch::readAndAboutActions()
{
    // Reports the link as up to the main window without any controller, which is enough to enable
    // the read action.
    w->conn(true);
    QVERIFY(w->action(TK526::ActRead)->isEnabled());
    w->action(TK526::ActRead)->trigger();
    const QString treeTitle = QStringLiteral(" Контроллер - Задачи - Прочитать");
    QVERIFY(windowOf<WDevTaskRead>(*w, treeTitle));
    w->action(TK526::ActAbout)->trigger();
    auto *info = windowOf<WInfo>(*w, QStringLiteral("О программе"));
    QVERIFY(info);
    QCOMPARE(info->version->text(), QStringLiteral("Версия: 4.3.0"));
    // The about window is already open, so a second trigger adds none: the count of 2 is the read
    // task and the one about window.
    w->action(TK526::ActAbout)->trigger();
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    QPointer<WInfo> guard(info);
    info->Quit();
    QTRY_VERIFY(guard.isNull());
}

// A close request is looked up by its title. Two ways of missing are tried: a title that was never
// registered, and one whose registration ended when the link went down. In both the window must
// stay open.
void TestDispatch::closeUnregisteredIgnored()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    // Id 7 with index 2, the window of the third network channel; indexes count from 0 and titles
    // from 1.
    w->winOpen(0x702);
    auto *win = windowOf<WDevNetNt>(*w, QStringLiteral(" K-516NT - Сеть - IP Канал 3"));
    QVERIFY(win);
    // Renames the open window to a title no window number stands for. The window can still be
    // found by that title, but its close request matches nothing registered.
    win->setWindowTitle(QStringLiteral(" K-516NT - Сеть - Чужое"));
    emit win->reqClose(win->windowTitle(), true);
    // A close that was merely queued would take effect now, so the window is looked for after the
    // events have run.
    QCoreApplication::processEvents();
    QVERIFY(w->windows().find(QStringLiteral(" K-516NT - Сеть - Чужое")));
    // After the link goes down a read task's title is no longer registered.
    w->conn(true);
    w->winOpen(0x2000100);
    auto *task = windowOf<WDevTaskRead>(*w, QStringLiteral(" K-516NT - Задачи - Прочитать"));
    QVERIFY(task);
    w->conn(false);
    emit task->reqClose(task->windowTitle(), false);
    QCoreApplication::processEvents();
    QVERIFY(w->windows().find(QStringLiteral(" K-516NT - Задачи - Прочитать")));
}

// Goes through the three kinds of terminal settings window. A save has to reach the documents, the
// matching engine and, for a network channel, the terminal panel; leaving without saving must
// reach none of them.
void TestDispatch::closeHandlersTerminal()
{
    TScriptedDialogs dialogs;
    TTermFile t;
    // Everything starts at zero. Only network record 3 and the frame count of output 5 are then
    // filled, before the image is adopted, so later checks can tell the old values from the saved
    // ones.
    std::memset(&t, 0, sizeof t);
    delete new WTermNetCfg(nullptr, &t.net[3], 3, 0);   // valid settings, channel enabled
    t.out[5].frames = 4;
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    auto *net = w->netEngine();
    auto *aud = w->audEngine();
    auto *term = w->termPanel();
    const QString title = QStringLiteral(" Радиостанции - Сеть - IP канал 4");

    w->winOpen(0x1000703);
    auto *cfg = windowOf<WTermNetCfg>(*w, title);
    QVERIFY(cfg);
    auto *app = qobject_cast<WTermNetCfgApp *>(cfg->page(0));
    QVERIFY(app);
    QCOMPARE(app->nameEdit()->text(), QStringLiteral("Радио 4"));
    app->nameEdit()->setText(QStringLiteral("Пульт 4"));
    // The watch and the signal spy start after the image was adopted, so the settings passed on
    // while loading are not counted.
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    QPointer<WTermNetCfg> g1(cfg);
    cfg->Quit();            // not saved: nothing passed on
    QTRY_VERIFY(g1.isNull());
    QVERIFY(watch.calls.isEmpty());
    QVERIFY(termCh.isEmpty());
    QCOMPARE(TTermNetCfgText::name(net->channel(3).cfg), QStringLiteral("Радио 4"));

    w->winOpen(0x1000703);
    cfg = windowOf<WTermNetCfg>(*w, title);
    QVERIFY(cfg);
    // The name typed before belonged to the window that was left unsaved, so it has to be entered
    // again in the new one.
    qobject_cast<WTermNetCfgApp *>(cfg->page(0))->nameEdit()->setText(QStringLiteral("Пульт 4"));
    QPointer<WTermNetCfg> g2(cfg);
    cfg->Save();
    QTRY_VERIFY(g2.isNull());
    QVERIFY(dialogs.warnings().isEmpty());
    // One save leads to one engine call, for channel 3 alone; the other channels are not
    // configured again.
    QCOMPARE(watch.names(), QStringList{QStringLiteral("setCfg3")});
    QCOMPARE(watch.calls.at(0).name, QStringLiteral("Пульт 4"));
    // The engine's own settings must equal the documents' record byte for byte, so neither side
    // can be left behind with older values.
    QCOMPARE(std::memcmp(&net->channel(3).cfg, &w->documents().termImage().net[3], sizeof(TTermNetCfg)), 0);
    QCOMPARE(termCh.size(), 1);
    // The signal carries the channel number, counted from 0, and whether the channel is enabled,
    // which it is by the default settings written at the start.
    QCOMPARE(termCh.at(0).at(0).value<quint8>(), quint8(3));
    QCOMPARE(termCh.at(0).at(1).toBool(), true);
    QVERIFY(term->channelButton(3)->isEnabled());
    QCOMPARE(term->channelButton(3)->text(), QStringLiteral("Пульт 4"));

    watch.calls.clear();
    w->winOpen(0x1000D00);
    auto *inp = w->windows().find(QStringLiteral(" Радиостанции - Аудио вход"));
    QVERIFY(qobject_cast<WAudInp *>(inp));
    QBuffer source;
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Gives the engine an input beforehand, so that finding none after the save can be put down to
    // the new settings and not to an engine that never had one.
    aud->setInput(new TScriptedInput(&source));
    // Save is called by name because the pointer at hand is of the general sub-window type.
    QMetaObject::invokeMethod(inp, "Save");
    QTRY_COMPARE(watch.names(), QStringList{QStringLiteral("setInpCfg-1")});
    QVERIFY(!aud->hasInput());      // the engine reopened its input with the new settings
    w->winOpen(0x1000E05);
    auto *out = qobject_cast<WAudOut *>(w->windows().find(QStringLiteral(" Радиостанции - Аудио выход - Декодер 6")));
    QVERIFY(out);
    // The limit of 4 comes from the frames value put into the image at the start; it has to be
    // seen before the save so that the later 8 counts as a change.
    QCOMPARE(TEngineWatch::outputLimit(aud, 5), 4);
    auto *buffer = out->findChild<QSpinBox *>(QStringLiteral("buffer"));
    QVERIFY(buffer);
    buffer->setValue(160);
    QMetaObject::invokeMethod(out, "Save");
    // The list was not cleared after the input window, so both calls appear, in the order of the
    // saves.
    QTRY_COMPARE(watch.names(), (QStringList{QStringLiteral("setInpCfg-1"), QStringLiteral("setOutCfg5")}));
    // The 160 entered in the buffer field is stored as 8 frames, that is 20 per frame, and the
    // engine takes the same number as its new limit.
    QCOMPARE(w->documents().termImage().out[5].frames, quint16(8));
    QCOMPARE(TEngineWatch::outputLimit(aud, 5), 8);
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
}

// Both engines report into queues of their own, and the window reads the two together. The test
// creates known counts, asks for one report, resets the counters and checks the figures in the
// window.
void TestDispatch::terminalReportWindow()
{
    TNetTestSetup setup;
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    auto *net = w->netEngine();
    auto *aud = w->audEngine();
    w->winOpen(0x1001702);
    auto *rep = windowOf<WTermNetReport>(*w, QStringLiteral(" Радиостанции - Статистика - IP Канал 3"));
    QVERIFY(rep);
    TFifo *netFifo = w->termFifos()[TTermFifoBank::netReport(2)];
    TFifo *audFifo = w->termFifos()[TTermFifoBank::audReport(2)];
    QStringList order;
    // The window is the context object of both connections, so they end with it; the lambdas write
    // into a local list and record which queue was filled first.
    connect(netFifo, &TFifo::Data, rep, [&order] { order << QStringLiteral("net"); });
    connect(audFifo, &TFifo::Data, rep, [&order] { order << QStringLiteral("aud"); });
    QPushButton *start = nullptr;
    QPushButton *reset = nullptr;
    // The buttons are told apart by what they are: the start button is the checkable one, and the
    // reset button is known by its text.
    for (QPushButton *b : rep->findChildren<QPushButton *>()) {
        if (b->isCheckable())
            start = b;
        else if (b->text() == QStringLiteral("Сброс"))
            reset = b;
    }
    QVERIFY(start && reset);
    start->click();
    // One click on the start button has to open both queues; with one of them stopped, half of the
    // report would be missing.
    QVERIFY(netFifo->IsRun() && audFifo->IsRun());

    // Something to count on both engines: channel 2 connected on loopback,
    // three frames played (from an empty buffer) on its output.
    QTcpServer ctrl;
    // Port 0 lets the system choose a free port, and the channel is then configured with the port
    // actually given, so parallel runs do not collide.
    QVERIFY(ctrl.listen(QHostAddress::LocalHost, 0));
    emit w->setNetCfg(2, TNetTestSetup::cfg(ctrl.serverPort()));
    net->setRun(2, true);
    // The connection is made in the background. It has to be counted before the report is
    // requested, because the reset check below needs a counter that was not 0 already.
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(2).counters[TNetChannel::XcmpConnects], quint32(1), 5000);
    // A read of 320 bytes is one frame. The buffer is empty, yet each read returns the full size
    // and counts one frame as decoded and one as lost, so three reads give 3 and 3.
    QByteArray played(320, '\0');
    for (int i = 0; i < 3; ++i)
        QCOMPARE(aud->outBuffer(2)->read(played.data(), played.size()), qint64(played.size()));

    // One request: the network record first, then the audio record, both
    // taken and shown by the window.
    emit rep->reqReport(2);
    // Checked directly after the signal, with no events processed in between: filling both queues
    // and showing the values happens within that one call.
    QCOMPARE(order, (QStringList{QStringLiteral("net"), QStringLiteral("aud")}));
    // The flags start with the opposite of what is expected for "empty", so a State() call that
    // left them unchanged would fail the check.
    bool full = true, empty = false;
    netFifo->State(&full, &empty);
    QVERIFY(empty);
    audFifo->State(&full, &empty);
    QVERIFY(empty);
    QCOMPARE(reportValue(rep, QStringLiteral("Количество декодированых кадров:")), QStringLiteral("3"));
    QCOMPARE(reportValue(rep, QStringLiteral("Количество потерянных кадров:")), QStringLiteral("3"));

    // Reset reaches both engines.
    reset->click();
    QCOMPARE(net->channel(2).counters[TNetChannel::XcmpConnects], quint32(0));
    emit rep->reqReport(2);
    QCOMPARE(reportValue(rep, QStringLiteral("Количество декодированых кадров:")), QStringLiteral("0"));
    // cleanup() fails if a channel is still running, and the local server disappears at the end of
    // the test, so the channel is stopped and its end awaited here.
    net->setRun(2, false);
    QTRY_VERIFY_WITH_TIMEOUT(!net->channelRunning(2), 5000);

    // Closed on request through the main window.
    QPointer<WTermNetReport> guard(rep);
    QMetaObject::invokeMethod(rep, "Quit");
    QTRY_VERIFY(guard.isNull());
}

void TestDispatch::everyWindowCloses()
{
    // Every settings, report and trace window of both controller editions and
    // of the terminal, and the about window, built by the factories with the
    // real classes where they exist, closed on its own request through the
    // close handlers (cleanup() checks that no connection by signature failed
    // on the way).
    TScriptedDialogs dialogs;
    w->serviceLevel().setLevel(10);
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    // The terminal image stays loaded for both passes while the controller image changes edition.
    for (bool nt : {true, false}) {
        const TDevFile img = controllerImage(nt);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        QStringList missing;
        // The map is fetched after the image was adopted, because the titles in it contain the
        // model name. The loop goes over its own copy while windows open and close.
        const QMap<QString, int> map = w->windows().map();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Takes the kind from the top byte and the id from the middle two; the shift binds
            // tighter than the mask. 0x2000100 gives kind 2, id 1.
            const int kind = it.value() >> 24, id = it.value() >> 8 & 0xFFFF;
            // Of kind 2 just id 31 is kept, and of kind 0 just ids 4 and 5 are left out, which are
            // the write and identity tasks.
            if ((kind == 2 && id != 31) || (kind == 0 && (id == 4 || id == 5)))
                continue;   // transfer tasks: they post requests to the link; tested on their own
            w->winOpen(it.value());
            QMdiSubWindow *sub = w->windows().find(it.key());
            if (!sub) {
                // Titles that opened nothing are collected instead of failing at once, so a
                // failure message lists them all for this edition.
                missing << it.key();
                continue;
            }
            QPointer<QMdiSubWindow> guard(sub);
            // A signal can be invoked by name like a slot. That makes one call work for all window
            // classes, whichever of sub-window and inner widget closer() has found.
            QVERIFY(QMetaObject::invokeMethod(closer(sub), "reqClose", Q_ARG(QString, it.key()), Q_ARG(bool, true)));
            QTRY_VERIFY2(guard.isNull(), qPrintable(it.key()));
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(','))));
    }
}

void TestDispatch::closeHandlersStatus_data()
{
    // The rows separate the two conditions for a status text: the window must be a transfer task
    // and must report success. A task left early and a saved settings window both end with an
    // empty status line.
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("status");
    QTest::newRow("write saved") << 0x400 << " K-516NT - Задачи - Записать" << true << "Записана конфигурация";
    QTest::newRow("write left") << 0x400 << " K-516NT - Задачи - Записать" << false << "";
    QTest::newRow("identity saved") << 0x500 << " K-516NT - Задачи - Загрузить ID" << true << "Загружено ID контроллера";
    QTest::newRow("settings saved") << 0x702 << " K-516NT - Сеть - IP Канал 3" << true << "";
}

void TestDispatch::closeHandlersStatus()
{
    QFETCH(int, num);
    QFETCH(QString, title);
    QFETCH(bool, saved);
    QFETCH(QString, status);
    const TDevFile img = controllerImage(true);
    w->serviceLevel().setLevel(10);
    // The link is only reported as up; no controller answers, so the task cannot finish by itself
    // and the close request below is the test's own.
    w->conn(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->winOpen(num);
    QMdiSubWindow *sub = w->windows().find(title);
    QVERIFY(sub);
    QPointer<QMdiSubWindow> guard(sub);
    // Sends the request the window would send after its work, with the row's "saved" flag, so the
    // handler is tested without a transfer.
    QMetaObject::invokeMethod(sub, "reqClose", Q_ARG(QString, title), Q_ARG(bool, saved));
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(w->statusBar()->currentMessage(), status);
}

// Compares two reports at the moment between their close request and their deletion. The network
// report must no longer listen to the link by then, while the general one still does.
void TestDispatch::closeReportsDisconnect()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->winOpen(0x1700);     // network report: disconnected from the link on close
    w->winOpen(0x1500);     // general report: no such handler
    auto *netRep = windowOf<WDevReportNet>(*w, QStringLiteral(" K-516NT - Статистика - Сеть"));
    auto *genRep = windowOf<WDevReportGeneral>(*w, QStringLiteral(" K-516NT - Статистика - Общая"));
    QVERIFY(netRep && genRep);
    QPushButton *netStart = netRep->runButton();
    QPushButton *genStart = genRep->runButton();
    QTRY_VERIFY(!netStart->isEnabled() && !genStart->isEnabled());
    // Both start buttons are switched on by hand, so that a button that is disabled later shows
    // that its window received the link state.
    netRep->setRdy(true);
    genRep->setRdy(true);
    emit netRep->reqClose(netRep->windowTitle(), false);
    emit genRep->reqClose(genRep->windowTitle(), false);
    emit w->link()->conn(false);    // both still exist until the event loop runs
    // Still enabled means that the signal did not reach the network report. The general report's
    // button went off, which also proves that the signal was really sent.
    QVERIFY(netStart->isEnabled());
    QVERIFY(!genStart->isEnabled());
    QTRY_VERIFY(w->mdiArea()->subWindowList().isEmpty());
}

// Covers the ways the firmware file question can end. The window that opens for a DSP image
// depends on the link: a boot-mode load without it, the normal load with it. An MCU image needs
// the link in either case.
void TestDispatch::firmware()
{
    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("dsp.rom"));
    {
        QFile f(rom);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, '\x5a'));
    }
    w->serviceLevel().setLevel(2);
    // Cancelled dialog: nothing.
    QVERIFY(!w->dispatcher().openWinTskDsp());
    // The scripted dialogs record a file question like a message box, with the file filter as the
    // second entry of its button list.
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("open"));
    QCOMPARE(dialogs.boxes.at(0).title, QStringLiteral("Открыть файл"));
    QCOMPARE(dialogs.boxes.at(0).buttons.at(1), QStringLiteral("ПО DSP контроллера (*.rom);;Все файлы (*.*)"));
    // A file that cannot be opened.
    const QString missing = dir.filePath(QStringLiteral("missing.rom"));
    dialogs.fileNames = QStringList{missing};
    QVERIFY(!w->dispatcher().openWinTskDsp());
    QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Файл ") + missing + QStringLiteral(" не удалось открыть.")});
    // The warning carries the title of the main window, unlike the file question, which has its
    // own.
    QCOMPARE(dialogs.boxes.last().title, w->windowTitle());
    // Not connected: the boot-mode load, through the Load firmware action.
    dialogs.fileNames = QStringList{rom};
    w->action(TK526::ActFirmware)->trigger();
    QVERIFY(windowOf<WDevTaskBoot>(*w, QStringLiteral(" Контроллер - Задачи - Загрузить DSP ПО")));
    // MCU without a link: the file is read, nothing opens, nothing is said.
    dialogs.boxes.clear();
    dialogs.fileNames = QStringList{rom};
    QVERIFY(!w->dispatcher().openWinTskMcu());
    // The single box is the file question itself; a warning about the missing link would make it
    // two.
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).buttons.at(1), QStringLiteral("ПО MCU контроллера (*.bin);;Все файлы (*.*)"));
    // Connected: the normal DSP load and the MCU load.
    w->conn(true);
    dialogs.fileNames = QStringList{rom};
    QWidget *dsp = w->dispatcher().openWinTskDsp();
    QVERIFY(qobject_cast<WDevTaskDsp *>(dsp));
    // Called directly, the dispatcher hands back the window it built. It is deleted at once so
    // that the DSP task is gone before the MCU task is opened.
    delete dsp;
    dialogs.fileNames = QStringList{rom};
    QWidget *mcu = w->dispatcher().openWinTskMcu();
    QVERIFY(qobject_cast<WDevTaskMcu *>(mcu));
    delete mcu;
}

void TestDispatch::takeOver_data()
{
    // "answer" is the index of the button pressed, 0 for yes and 1 for no. With nothing loaded
    // there is no question, and -1 means that no answer is scripted.
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing loaded") << false << -1 << true;
    QTest::newRow("loaded, yes") << true << 0 << true;
    QTest::newRow("loaded, no") << true << 1 << false;
}

// The loaded image is LT with marker 0x11 and the one read is NT with marker 0x22, so marker,
// edition and title all tell which of them is in the documents afterwards.
void TestDispatch::takeOver()
{
    QFETCH(bool, loaded);
    QFETCH(int, answer);
    QFETCH(bool, taken);
    TScriptedDialogs dialogs;
    if (answer >= 0)
        dialogs.answers = {answer};
    if (loaded) {
        const TDevFile old = markedImage(false, 0x11);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&old));
    }
    w->conn(true);
    w->winOpen(0x2000100);
    // The title is put together from the dock's title, because it starts with the model name if a
    // configuration is loaded and with the general word if none is.
    const QString title = w->dock(TK526::DockDev)->windowTitle() + QStringLiteral(" - Задачи - Прочитать");
    QMdiSubWindow *task = w->windows().find(title);
    QVERIFY(qobject_cast<WDevTaskRead *>(task));
    TCloseCounter counter;
    task->installEventFilter(&counter);
    QPointer<QMdiSubWindow> guard(task);
    // Hidden first, so that finding the dock visible at the end shows that the take-over brought
    // it up.
    w->dock(TK526::DockDev)->hide();
    const TDevFile read = markedImage(true, 0x22);
    // Puts the image where the read task would leave it, so the hand-over can be tested without a
    // transfer.
    std::memcpy(&w->documents().readImage(), &read, sizeof read);
    emit static_cast<WDevTask *>(task)->reqClose(title, true);
    // The close has already happened when the signal returns, although the window is deleted
    // later. The filter was installed on the task itself, so a second close from another path
    // would be counted as well.
    QCOMPARE(counter.closes, 1);     // closed once, whatever closed it
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Прочитана конфигурация"));
    QCOMPARE(dialogs.boxes.size(), loaded ? 1 : 0);
    if (loaded) {
        QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Заменить текущую конфигурацию контроллера"));
        QCOMPARE(dialogs.boxes.at(0).buttons, (QStringList{"&Да", "&Нет"}));
    }
    QVERIFY(w->documents().devLoaded());
    QCOMPARE(w->documents().devImage().payload[100], taken ? quint8(0x22) : quint8(0x11));
    // Edition 1 is NT and 0 is LT, so a refused take-over must leave 0 here.
    QCOMPARE(w->documents().header().edition(), taken ? 1 : 0);
    if (taken) {
        QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" K-516NT"));
        QVERIFY(w->dock(TK526::DockDev)->isVisible());
        // A configuration that came from the controller belongs to no file yet, so the name of an
        // earlier file must not stay attached to it.
        QVERIFY(w->documents().fileName(true).isEmpty());
    }
}

void TestDispatch::takeOverThroughTheLink()
{
    // The simulated controller, its flash holding a configuration, brings the
    // link up; the read task reads that configuration over the link and
    // hands it over when it closes.
    TSimController ctl(TSimController::Personality::Nt);
    TSimSpiFlash flash;
    flash.attach(ctl);
    const TDevFile image = markedImage(true, 0x33);
    const TCrc16 crc;
    // The flash keeps the board block and the configuration at separate addresses, so the one
    // image is split into two writes. Both are in place before the link comes up and the read
    // starts.
    flash.load(TDevFlash_BoardAddress, TDevFlashForm::boardFromImage(image));
    flash.load(TDevFlash_ConfigAddress, TDevFlashForm::configFromImage(image, true, crc));
    TSimUsb::bus().plug(&ctl);
    linkIdle();
    w->link()->setPause([](int) {});
    w->link()->reqLink();
    QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), 10000);
    QVERIFY(w->action(TK526::ActRead)->isEnabled());
    w->action(TK526::ActRead)->trigger();
    // The window was opened with nothing loaded and so has the general title, whereas the dock
    // shows the model name once the configuration has been taken over.
    auto *task = windowOf<WDevTaskRead>(*w, QStringLiteral(" Контроллер - Задачи - Прочитать"));
    QVERIFY(task);
    QPointer<WDevTaskRead> guard(task);
    // The task is not closed by the test. Its disappearance is the sign that the read has ended
    // and the hand-over is done, so the documents are looked at only after this wait.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    QVERIFY(w->documents().devLoaded());
    QCOMPARE(w->documents().devImage().payload[100], quint8(0x33));
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" K-516NT"));
    QVERIFY(logHas(*w, QStringLiteral("Загружена конфигурация контроллера K-516NT")));
    // The entry for writing is looked up in the rebuilt tree, so the take-over must have refreshed
    // the tree as well as the documents.
    QVERIFY(findItem(w->devTree(), {"Задачи", "Записать"}));
    ctl.release();
    TSimUsb::bus().unplug(&ctl);
    w->link()->stop();
    w->link()->wait();
}

void TestDispatch::newControllerConfig_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("NT") << true;
    QTest::newRow("LT") << false;
}

// The expected image is checked region by region at fixed byte offsets, which differ between the
// editions. This pins both the default values and the layout: a block written at the wrong place
// damages its neighbour and fails there.
void TestDispatch::newControllerConfig()
{
    QFETCH(bool, nt);
    TScriptedDialogs dialogs;
    // A configuration of the other edition is replaced.
    const TDevFile old = markedImage(!nt, 0x44);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&old));
    // Answer 0 picks the controller in the question about what to create; the model is then chosen
    // in the dialog that follows.
    dialogs.answers = {0};
    dialogs.execActions.append([nt](QDialog *d) {
        auto *dlg = qobject_cast<WDevNew *>(d);
        dlg->models->setCurrentIndex(nt ? 1 : 0);
        dlg->bEnter->click();
        return dlg->result();
    });
    w->create();
    QVERIFY(w->documents().devLoaded());
    QCOMPARE(w->documents().header().edition(), nt ? 1 : 0);
    // The old image carried 0x44 here. A zero shows that the new configuration was built from
    // scratch and not on top of the old one.
    QCOMPARE(w->documents().devImage().payload[100], quint8(0));
    const quint8 *img = reinterpret_cast<const quint8 *>(&w->documents().devImage());
    // The register editors' blocks, word by word (output block 4 is the
    // recorder window's to rewrite afterwards).
    const char *Codec = "0000 0180 0200 6500 6600 0420 051E 0600 0B01 0391 070A 08C0 0940 0CD0 25C0 2616 "
                        "2880 2A4A 2B00 2C00";
    const char *Mac = "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000";
    const char *PhyNt = "000B 0000 000A 0004 0009 F801 0012 0020 0011 010B 00AE 0001 0001 0000 0001 0000 "
                        "0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000 0001 0000";
    const char *PhyLt = "C084 4000 C070 016E C080 0000 3086 4800 C09C 0004 C08C 03E8 C074 7CE0 3076 001F "
                        "3082 00B0 C0B0 0500 30B2 0300 C0B4 0400 30F6 009F C0F8 8000 3092 FFFF C090 A800";
    // Pairs of a byte offset and the words expected from there on, as hex text.
    QList<QPair<int, const char *>> regs;
    if (nt) {
        // The blocks follow one another closely. Codec has 20 words, 40 bytes, so 570 leads to
        // 610; the nine words there lead to 628. The gap from 686 to 695 is the output block
        // checked further down.
        regs = {{570, Codec}, {2130, Mac}, {2154, PhyNt},
                {610, "1604 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40"},
                {628, "1304 11FF 0F00 1B80 1CAB 6788 6888 2244 1A40"},
                {646, "5B00 5C96 5800 5916 5D09"}, {656, "5400 5516 5100 5296 5609"},
                {666, "3F00 4000 3C00 3D00 4106"}, {676, "4600 4700 4300 4400 4805"},
                {696, "3800 3900 3500 3600 3A06"}};
    } else {
        // In this edition the same sequence starts four bytes earlier, and an extra pair of words
        // at 702 fills the space up to 706.
        regs = {{566, Codec}, {1164, Mac}, {1188, PhyLt},
                {606, "167C 12F0 1000 1E80 1FAB 6988 6A88 2344 1D40"},
                {624, "137C 110F 0F00 1B80 1CAB 6788 6888 2244 1A40"},
                {642, "5C80 5B00 5900 5800 5D09"}, {652, "5500 5400 5280 5100 5609"},
                {662, "4080 3F00 3D00 3C00 410D"}, {672, "4700 4600 4400 4300 4805"},
                {692, "3900 3800 3600 3500 3A06"}, {702, "2A00 D600"}};
    }
    for (const auto &r : regs) {
        const QList<QByteArray> words = QByteArray(r.second).split(' ');
        for (int k = 0; k < words.size(); ++k) {
            quint16 v;
            // Copies the two bytes instead of reading through a cast pointer, so the alignment of
            // the image does not matter. The number is then padded to four digits: 0x180 is
            // compared as "0180".
            std::memcpy(&v, img + r.first + 2 * k, 2);
            QCOMPARE(QString::number(v, 16).rightJustified(4, QLatin1Char('0')).toUpper(),
                     QString::fromLatin1(words.at(k)));
        }
    }
    auto bytes = [img](int at, int n) { return QByteArray(reinterpret_cast<const char *>(img + at), n); };
    // The radio-port windows wrote their heads; the mode blocks stay zero.
    const QByteArray head = nt ? QByteArray::fromHex("0500010010000000") : QByteArray::fromHex("030001001000");
    for (int n = 0; n < 2; ++n) {
        // A port's block is its head plus 256 mode bytes. With the 8-byte head that makes 264 and
        // with the 6-byte head 262, the step used from port 0 to port 1.
        const int at = nt ? 42 + 264 * n : 42 + 262 * n;
        QCOMPARE(bytes(at, head.size()), head);
        QCOMPARE(bytes(at + head.size(), 256), QByteArray(256, 0));
    }
    // Encoders of both ports (NT: receiver encoder runs all the time, then the back encoders).
    for (int n = 0; n < 2; ++n) {
        // Ten bytes per encoder from 712 on. NT has a second pair at 732, which pushes the channel
        // records behind it to 752, while in LT they start at 732.
        QCOMPARE(bytes(712 + 10 * n, 10), QByteArray::fromHex(nt ? "00000C000100003F003F" : "01000C000100003F003F"));
        if (nt)
            QCOMPARE(bytes(732 + 10 * n, 10), QByteArray::fromHex("01000C000100003F003F"));
    }
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(bytes((nt ? 752 : 732) + 6 * ch, 6), QByteArray::fromHex("000002000000"));
    // The recorder: control words 0, output record 4 replaced by its own defaults.
    QCOMPARE(bytes(706, 4), QByteArray(4, 0));
    // Ten bytes at the place left out of the register list above. They are compared on their own
    // because creating a configuration writes this block twice, and the second writer must win.
    QCOMPARE(bytes(nt ? 686 : 682, 10), QByteArray::fromHex("80318032802E802F0933"));
    // The network region: each channel's default record, the connectors
    // 0, 2, ..., 2 written after the records and, NT, the ARP hold time 120.
    const int netSize = nt ? WDevNetNt::RecordSize : WDevNetLt::RecordSize;
    QByteArray net;
    for (quint8 i = 0; i < 8; ++i) {
        QByteArray rec(netSize, 0);
        if (nt)
            delete new WDevNetNt(nullptr, reinterpret_cast<quint8 *>(rec.data()), i, 0);
        else
            delete new WDevNetLt(nullptr, reinterpret_cast<quint8 *>(rec.data()), i, 0);
        // Set after the constructor has filled the record, so it replaces the connector number
        // written there: 0 for the first channel and 2 for the other seven.
        rec[nt ? WDevNetNt::ConnectorOffset : WDevNetLt::ConnectorOffset] = char(i == 0 ? 0 : 2);
        net += rec;
    }
    if (nt)
        net += QByteArray::fromHex("7800");
    // Compared as spaced hex text, so a failure shows the bytes that differ. The hold time of 120
    // appears at the end as 78 00, low byte first.
    QCOMPARE(bytes(nt ? 800 : 780, net.size()).toHex(' '), net.toHex(' '));
    // The identity window wrote the default block: the maker's MAC prefix.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(w->documents().devImage().board.mac), 4), devMacPrefix());
    QVERIFY(logHas(*w, nt ? QStringLiteral("Создана новая конфигурация контроллера K-516NT")
                          : QStringLiteral("Создана новая конфигурация контроллера K-516LT")));
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), nt ? QStringLiteral(" K-516NT") : QStringLiteral(" K-516LT"));
    // A new configuration has no file name until it is saved.
    QVERIFY(w->documents().fileName(true).isEmpty());
    // Written to a file, it passes the reader.
    QTemporaryDir dir;
    dialogs.fileNames = QStringList{dir.filePath(QStringLiteral("new.kcd"))};
    w->save();
    QFile f(dir.filePath(QStringLiteral("new.kcd")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.size(), qint64(TDevFile_Size));
    // The file is closed before the second main window reads it by name.
    f.close();
    // A fresh main window reads the file back, so the check does not lean on anything the first
    // window still holds in memory.
    TK526 other;
    QVERIFY(other.documents().read(dir.filePath(QStringLiteral("new.kcd")), false));
    QVERIFY(dialogs.warnings().isEmpty());
}

// Creating a terminal configuration has to fill the whole image before any engine sees part of it.
// The test builds the expected records itself and takes a snapshot of the real image at each
// settings signal to prove that order.
void TestDispatch::newTerminalConfig()
{
    TScriptedDialogs dialogs;
    // What each settings window writes on its own at level 0.
    TTermNetCfg netDefault[8];
    TAudOutCfg outDefault;
    TAudInpCfg inpDefault;
    // Zeroed first because the records are later compared as whole memory blocks; bytes the
    // windows do not write must be equal on both sides.
    std::memset(netDefault, 0, sizeof netDefault);
    std::memset(&outDefault, 0, sizeof outDefault);
    std::memset(&inpDefault, 0, sizeof inpDefault);
    for (quint8 i = 0; i < 8; ++i)
        delete new WTermNetCfg(nullptr, &netDefault[i], i, 0);
    delete new WAudOut(nullptr, &outDefault, 0);
    delete new WAudInp(nullptr, &inpDefault, 0);
    QCOMPARE(TTermNetCfgText::name(netDefault[7]), QStringLiteral("Радио 8"));
    QCOMPARE(netDefault[0].ctrlIp, TNetTestSetup::loopback());

    // At every settings signal: which records already hold their defaults.
    const TTermFile &img = w->documents().termImage();
    QStringList seen;
    // Captures by reference: img is the documents' live image, so each call records its state at
    // that moment and not at the time of connecting.
    auto snap = [&] { seen << holdsDefaults(img, netDefault, outDefault, inpDefault); };
    // All three signals share one snapshot function, and the connections are made before create(),
    // so the very first signal is caught too.
    connect(w, &TK526::setNetCfg, this, snap);
    connect(w, &TK526::setAudOutCfg, this, snap);
    connect(w, &TK526::setAudInpCfg, this, snap);
    TEngineWatch watch(w);
    dialogs.answers = {1};
    w->create();
    QVERIFY(w->documents().termLoaded());
    QCOMPARE(w->documents().termImage().tag[0], quint8(0x30));
    QCOMPARE(w->documents().termImage().tag[1], quint8(0x04));
    // Every window has written its defaults before the first record goes
    // to the engines, and each record goes once.
    QCOMPARE(seen.size(), 17);
    // Seventeen snapshots for eight networks, eight outputs and one input, each made of seventeen
    // ones. A zero would mean that a signal went out while some record was still unfilled.
    for (int k = 0; k < 17; ++k)
        QCOMPARE(seen.at(k), QString(17, QLatin1Char('1')));
    QStringList want;
    // For each channel the audio output is configured before its network settings, and the input
    // comes last; its -1 stands for a call without a channel.
    for (int i = 0; i < 8; ++i)
        want << QStringLiteral("setOutCfg%1").arg(i) << QStringLiteral("setCfg%1").arg(i);
    want << QStringLiteral("setInpCfg-1");
    QCOMPARE(watch.names(), want);
    for (int i = 0; i < 8; ++i) {
        // The engines must hold the defaults themselves, not just have been called: network
        // settings are compared as a whole, outputs by their frame limit.
        QCOMPARE(std::memcmp(&w->netEngine()->channel(i).cfg, &netDefault[i], sizeof(TTermNetCfg)), 0);
        QCOMPARE(TEngineWatch::outputLimit(w->audEngine(), quint8(i)), int(outDefault.frames));
    }
    QVERIFY(logHas(*w, QStringLiteral("Создана новая конфигурация терминала управления радиостанциями")));
    QVERIFY(logHas(*w, QStringLiteral("Загружена конфигурация терминала управления радиостанциями")));
    QVERIFY(w->dock(TK526::DockRad)->isVisible());
    QTemporaryDir dir;
    dialogs.fileNames = QStringList{dir.filePath(QStringLiteral("new.tcd"))};
    w->save();
    QFile f(dir.filePath(QStringLiteral("new.tcd")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), int(TTermFile_Size));
    // The two tag bytes checked in memory above are expected at bytes 12 and 13 of the saved file.
    QCOMPARE(quint8(bytes.at(12)), quint8(0x30));
    QCOMPARE(quint8(bytes.at(13)), quint8(0x04));
    TK526 other;
    QVERIFY(other.documents().read(dir.filePath(QStringLiteral("new.tcd")), false));
}

// Goes through the answers in turn within one window, so each step starts from what the last one
// left: no terminal, then a terminal, then a controller image with marker 0x55 that must survive
// two refusals.
void TestDispatch::createQuestion()
{
    TScriptedDialogs dialogs;
    // Escape (no scripted answer) answers "Отмена": nothing is created.
    w->create();
    QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Создать новую конфигурацию ?"));
    QCOMPARE(dialogs.boxes.at(0).buttons, (QStringList{"Контроллера", "Терминала", "Отмена"}));
    // The escape value is the index of the button Escape stands for; 2 is the last of the three,
    // the cancelling one.
    QCOMPARE(dialogs.boxes.at(0).escape, 2);
    QVERIFY(!w->documents().termLoaded());
    // "Терминала" creates a terminal configuration.
    dialogs.answers = {1};
    w->create();
    QVERIFY(w->documents().termLoaded());
    // A rejected model dialog leaves the controller configuration as it was.
    const TDevFile old = markedImage(false, 0x55);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&old));
    dialogs.answers = {0};
    // A dialog result of 0 is QDialog::Rejected, so the model dialog ends as if the user had
    // dismissed it.
    dialogs.execResults = {0};
    w->create();
    QCOMPARE(w->documents().devImage().payload[100], quint8(0x55));
    // "Отмена" does nothing.
    dialogs.answers = {2};
    const int boxes = dialogs.boxes.size();
    w->create();
    // Exactly one more box than before: the question itself, with no model dialog or warning after
    // it.
    QCOMPARE(dialogs.boxes.size(), boxes + 1);
    QCOMPARE(w->documents().devImage().payload[100], quint8(0x55));
}

void TestDispatch::levelZeroWindowsSurviveTheirClose()
{
    // Built with level 0 a window closes itself inside its constructor and
    // is neither shown nor deleted: the caller deletes it.
    quint8 block[512] = {};
    // All windows are built over the same buffer, so later ones find what earlier ones have
    // written. That does no harm here, since only the lifetime of the windows is checked and not
    // their values.
    QList<QWidget *> built{new WDevNetNt(w, block, 0, 0), new WMac(w->link(), &w->documents().header(), block, 0, false),
                           new WDevRadioNt(w, block, 0, 0), new WDevRadioLt(w, block, 1, 0),
                           new WDevNtRecoder(w, block, block + 16, 0), new WDevLtRecoder(w, block, block + 16, 0),
                           new WDevDecoder(w, w->link(), block, 0, 0), new WDevLtEncoder(w, w->link(), block, 0, 0),
                           new WDevNtEncoder(w, w->link(), block, 0, 0),
                           new WDevNtEncoderBack(w, w->link(), block, 1, 0),
                           new WTermNetCfg(w, reinterpret_cast<TTermNetCfg *>(block), 0, 0),
                           new WAudOut(w, reinterpret_cast<TAudOutCfg *>(block), 0),
                           new WAudInp(w, reinterpret_cast<TAudInpCfg *>(block), 0)};
    // Guarded pointers are needed because a raw pointer to a window that had deleted itself could
    // not be tested; the guard turns null instead.
    QList<QPointer<QWidget>> guards;
    for (QWidget *b : built)
        guards.append(b);
    // Carries out pending deleteLater() requests right now. A window that had scheduled its own
    // deletion while closing would be gone after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < built.size(); ++i) {
        QVERIFY(!guards.at(i).isNull());
        QVERIFY(!built.at(i)->isVisible());
        // Deleting a window that has a parent also takes it out of the parent's child list, so the
        // main window does not delete it a second time.
        delete built.at(i);
    }
}

// Provides main(), which creates the application object and runs the test slots. The moc file
// included below is needed because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
