// Device trees, window numbers, task items and service levels.
#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <cstring>

#include "tests/support/TConnectWarnings.h"
#include "tests/support/TEngineWatch.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TSimUsb.h"
#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TK526.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "controller/network/WDevNetNt.h"
#include "terminal/panels/WTerm.h"
#include "controller/diagnostics/WTrace.h"

namespace {

// "text [number]" for leaves, "text" for nodes, two spaces per level.
void dumpItem(const TK526 &w, QTreeWidgetItem *item, QStringList &path, int depth, QStringList &out)
{
    // The path list is shared by reference through the recursion. Joined, it gives the full window
    // title, for example " K-516NT", " - Сеть" and " - IP Канал 3" become " K-516NT - Сеть - IP
    // Канал 3", which is the key used in the window map.
    path.append(QStringLiteral(" - ") + item->text(0));
    const QString title = path.join(QString());
    QString line = QString(depth * 2, QLatin1Char(' ')) + item->text(0);
    // The number is printed when the title is registered, not when the item has no children. A
    // leaf missing from the map therefore shows up as a line without brackets, and the comparison
    // with the golden list fails.
    if (w.windows().map().contains(title))
        line += QStringLiteral(" [0x%1]").arg(w.windows().map().value(title), 0, 16);
    out.append(line);
    for (int i = 0; i < item->childCount(); ++i)
        dumpItem(w, item->child(i), path, depth + 1, out);
    // Taking the own part off again leaves the path as the caller had it, so the next sibling
    // builds its title from the same parent.
    path.removeLast();
}

// Flattens a whole tree into text lines in display order, so one QCOMPARE checks texts, nesting
// and window numbers together. An empty tree gives an empty list.
QStringList dump(const TK526 &w, CDevTree *tree)
{
    QStringList out;
    // The root of the titles is the current title of the tree's parent widget, the dock. Numbers
    // are found only if the windows were registered under that same title, so a stale dock title
    // would make them vanish from the dump.
    QStringList path{tree->parentWidget()->windowTitle()};
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        dumpItem(w, tree->topLevelItem(i), path, 0, out);
    return out;
}

QString hex(int n)
{
    // Must stay in step with the format in dumpItem: a space, brackets, the 0x prefix and
    // lower-case digits without padding, so 0xa00 gives " [0xa00]".
    return QStringLiteral(" [0x%1]").arg(n, 0, 16);
}

// n numbered lines "text n [base + n - 1]" at the given depth.
QStringList numbered(int depth, const QString &text, int count, int base)
{
    QStringList out;
    // The text counts from 1 and the window number from the base. With depth 1, "IP Канал ", 8 and
    // 0x700 the lines run from "  IP Канал 1 [0x700]" to "  IP Канал 8 [0x707]".
    for (int n = 1; n <= count; ++n)
        out.append(QString(depth * 2, QLatin1Char(' ')) + text + QString::number(n) + hex(base + n - 1));
    return out;
}

// The controller tree of the Part's NT table.
QStringList ntGolden(int level, const QStringList &tasks)
{
    // Level 10 adds three leaves, ARP, MAC and Кодек, and like level 5 it also shows the trace
    // leaf under "Монитор".
    const bool l10 = level == 10;
    QStringList g{"Задачи"};
    // The task lines are inserted as they are, so the caller supplies the indent and the number
    // itself, as in "  Загрузить DSP ПО [0x2000200]".
    g += tasks;
    g << "Сеть";
    if (l10)
        g << "  ARP [0x600]";
    g += numbered(1, "IP Канал ", 8, 0x700);
    g << "  Коммутатор [0x800]" << "  Драйвер [0xa00]";
    if (l10)
        g << "  MAC [0x900]";
    g << "Радио";
    if (l10)
        g << "  Кодек [0xb00]";
    // Both radios have the same leaves, and the radio index is added to the base of each leaf:
    // "Параметры" is 0xc00 for radio 1 and 0xc01 for radio 2.
    for (int n = 0; n < 2; ++n) {
        g << QStringLiteral("  Радио %1").arg(n + 1);
        g << "    Параметры" + hex(0xc00 + n) << "    Вход приемника" + hex(0xd00 + n)
          << "    Кодер приемника" + hex(0x1100 + n) << "    Выход микрофона" + hex(0xe00 + n)
          << "    Кодер микрофона" + hex(0x1200 + n);
    }
    g << "  Декодеры микрофона";
    g += numbered(2, "Канал ", 8, 0x1300);
    g << "  Регистратор [0x1400]";
    g << "Статистика" << "  Общая [0x1500]" << "  Радио 1 [0x1600]" << "  Радио 2 [0x1601]"
      << "  Сеть [0x1700]";
    g += numbered(1, "IP Канал ", 8, 0x1800);
    // The tree alternates inputs and outputs while the numbers are grouped by kind: the inputs are
    // 0x1900 and 0x1901, the outputs 0x1902 and 0x1903. The lines follow the tree, so the numbers
    // are out of order here.
    g << "Монитор" << "  Аудио вход 1 [0x1900]" << "  Аудио выход 1 [0x1902]"
      << "  Аудио вход 2 [0x1901]" << "  Аудио выход 2 [0x1903]";
    if (level == 5 || l10)
        g << "  Трассировка [0x1c00]";
    g << "Информация [0x1f00]";
    return g;
}

// The controller tree of the LT table at level 1 without a link, hence no level parameter, no task
// leaves and no trace leaf. Several numbers carry another text than in the NT tree: 0xd00 is "Вход
// микрофона" here and "Вход приемника" there.
QStringList ltGolden()
{
    QStringList g{"Задачи", "Сеть"};
    g += numbered(1, "IP Канал ", 8, 0x700);
    g << "  Коммутатор [0x800]" << "  Драйвер [0xa00]" << "Радио";
    // Radio 1 alone has "Усилитель НЧ" and "Выход гарнитуры". Radio 2 stops after the receiver
    // output, so 0xf01 and 0x1001 do not occur.
    g << "  Радио 1" << "    Параметры [0xc00]" << "    Вход микрофона [0xd00]"
      << "    Кодер микрофона [0x1100]" << "    Выход приемника [0xe00]"
      << "    Усилитель НЧ [0xf00]" << "    Выход гарнитуры [0x1000]";
    g << "  Радио 2" << "    Параметры [0xc01]" << "    Вход микрофона [0xd01]"
      << "    Кодер микрофона [0x1101]" << "    Выход приемника [0xe01]";
    g << "  Декодеры приемника";
    g += numbered(2, "Канал ", 8, 0x1300);
    g << "  Регистратор [0x1400]";
    g << "Статистика" << "  Общая [0x1500]" << "  Радио 1 [0x1600]" << "  Радио 2 [0x1601]"
      << "  Сеть [0x1700]";
    g += numbered(1, "IP Канал ", 8, 0x1800);
    g << "Монитор" << "  Аудио вход 1 [0x1900]" << "  Аудио выход 1 [0x1902]"
      << "  Аудио вход 2 [0x1901]" << "  Аудио выход 2 [0x1903]";
    g << "Информация [0x1f00]";
    return g;
}

// The terminal tree. Its numbers start at 0x1000000, which keeps them apart from the controller's:
// the first network channel is 0x1000700 here and 0x700 there.
QStringList radioGolden(int level)
{
    QStringList g{"Сеть"};
    // The network branch spells "канал" in lower case and the statistics branch below spells
    // "Канал" with a capital. Titles are compared case-sensitively, so the two spellings must not
    // be unified here alone.
    g += numbered(1, "IP канал ", 8, 0x1000700);
    g << "Аудио вход [0x1000d00]" << "Аудио выход";
    g += numbered(1, "Декодер ", 8, 0x1000e00);
    g << "Статистика";
    g += numbered(1, "IP Канал ", 8, 0x1001700);
    g << "Монитор" << "  Сигнал вход [0x1001a00]";
    g += numbered(1, "Сигнал выход ", 8, 0x1001b00);
    if (level == 5 || level == 10)
        g << "  Трассировка IP каналов [0x1001d00]" << "  Трассировка радио [0x1001e00]";
    return g;
}

// Builds a terminal image in which the channels can be told apart: the names run from "A" to "H",
// the frame counts differ, and channel 2 alone is enabled. A mix-up of channel indexes therefore
// shows in the checks of radioTree.
TTermFile terminalImage()
{
    TTermFile t;
    // radioTree compares whole channel records with memcmp, so bytes that are not set below,
    // padding included, need a defined value. The zeros also end the one-character names.
    std::memset(&t, 0, sizeof t);
    t.net[2].flags = TTermNetCfg_Enabled;
    for (int ch = 0; ch < 8; ++ch) {
        t.net[ch].name[0] = quint16('A' + ch);
        t.out[ch].frames = quint16(ch + 2);   // fixed buffers of 2..9 frames
    }
    return t;
}

// Empty parts are skipped, so a cleared log gives an empty list and not a list with one empty
// line.
QStringList logLines(TK526 &w)
{
    return w.logView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Counts the log lines that end in "-> " plus the text. Whatever stands before the arrow is
// ignored, and a longer message that merely contains the text does not count.
int countEnding(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &l : lines)
        n += l.endsWith(QStringLiteral("-> ") + text);
    return n;
}

} // namespace

// QObject has to stay the first base class, because moc requires it. The fixture supplies the
// window w and the open and close helpers used by the slots below.
class TestDevTrees : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void withoutConfiguration();
    void ntTree_data();
    void ntTree();
    void ltTree();
    void radioTree_data();
    void radioTree();
    void titles();
    void taskItems_data();
    void taskItems();
    void clearTreeClosesWindows();
    void linkChangeRebuildsOnlyTasks();
    void levelOneToFive();
    void levelFiveToFour();
    void levelNineWithoutLink();
    void userMode();
    void sameLevelDoesNothing();

private:
};

void TestDevTrees::initTestCase()
{
    setUpCase();
}

void TestDevTrees::cleanupTestCase()
{
    tearDownCase();
}

// Runs before every test function and every data row, so each row starts with reset state and a
// newly opened window and no row depends on an earlier one.
void TestDevTrees::init()
{
    resetState();
    QVERIFY(openShownWindow());
}

// The strings returned by closeWindow must be an empty list, so anything it reports fails the test
// that has just run, even if the test's own checks passed.
void TestDevTrees::cleanup()
{
    QCOMPARE(closeWindow(), QStringList());
}

// The state before any image is adopted: the controller tree has its lone "Задачи" node, the
// terminal tree is empty and the dock carries its general title.
void TestDevTrees::withoutConfiguration()
{
    QCOMPARE(dump(*w, w->devTree()), QStringList{"Задачи"});
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" Контроллер"));
    QCOMPARE(dump(*w, w->termTree()), QStringList());
    QVERIFY(!w->action(TK526::ActRead)->isEnabled());
    QVERIFY(!w->action(TK526::ActWrite)->isEnabled());
    QVERIFY(!w->action(TK526::ActFirmware)->isEnabled());
    // The three entries that exist without any tree; titles() lists them by name.
    QCOMPARE(w->windows().map().size(), 3);
}

// No row brings the link up, so of the task leaves only the DSP one can appear, and of these three
// levels only 10 offers it.
void TestDevTrees::ntTree_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("tasks");
    QTest::newRow("level 1") << 1 << QStringList();
    QTest::newRow("level 5") << 5 << QStringList();
    QTest::newRow("level 10") << 10 << QStringList{"  Загрузить DSP ПО [0x2000200]"};
}

void TestDevTrees::ntTree()
{
    QFETCH(int, level);
    QFETCH(QStringList, tasks);
    // The level is set before the image is adopted, so the tree is checked as built for that level
    // from the start. levelOneToFive covers a level change with the image already loaded.
    w->serviceLevel().setLevel(level);
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" K-516NT"));
    QCOMPARE(dump(*w, w->devTree()), ntGolden(level, tasks));
    QVERIFY(w->dock(TK526::DockDev)->isVisible());
    QVERIFY(w->action(TK526::ActSave)->isEnabled());
    QVERIFY(w->action(TK526::ActSaveAs)->isEnabled());
    QCOMPARE(countEnding(logLines(*w), QStringLiteral("Загружена конфигурация контроллера K-516NT")), 1);
}

void TestDevTrees::ltTree()
{
    // The argument selects the table: false gives the K-516LT tree and true, as in ntTree, the
    // K-516NT tree.
    const TDevFile img = controllerImage(false);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" K-516LT"));
    QCOMPARE(dump(*w, w->devTree()), ltGolden());
    QCOMPARE(countEnding(logLines(*w), QStringLiteral("Загружена конфигурация контроллера K-516LT")), 1);
    // Six leaves under "Радио 1", four under "Радио 2".
    QTreeWidgetItem *radio = w->devTree()->topLevelItem(2);
    QCOMPARE(radio->text(0), QStringLiteral("Радио"));
    QCOMPARE(radio->child(0)->childCount(), 6);
    QCOMPARE(radio->child(1)->childCount(), 4);
    QCOMPARE(w->windows().map().value(QStringLiteral(" K-516LT - Радио - Радио 1 - Выход гарнитуры")), 0x1000);
}

// The two levels cover the tree without and with the trace leaves under "Монитор".
void TestDevTrees::radioTree_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 1") << 1;
    QTest::newRow("level 5") << 5;
}

void TestDevTrees::radioTree()
{
    QFETCH(int, level);
    w->serviceLevel().setLevel(level);
    // The watch and the spy have to exist before the image is adopted, since a spy does not see
    // signals emitted earlier.
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    const TTermFile t = terminalImage();
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    QCOMPARE(dump(*w, w->termTree()), radioGolden(level));
    QVERIFY(w->dock(TK526::DockRad)->isVisible());
    QCOMPARE(countEnding(logLines(*w), QStringLiteral("Загружена конфигурация терминала управления радиостанциями")), 1);
    // Per channel: output settings, channel settings, enable bit; then the input.
    QStringList want;
    // The order matters as well as the set of calls. The list reads setOutCfg0, setCfg0,
    // setOutCfg1, setCfg1 and so on, 16 entries for eight channels, and the input call is the
    // 17th.
    for (int ch = 0; ch < 8; ++ch)
        want << QStringLiteral("setOutCfg%1").arg(ch) << QStringLiteral("setCfg%1").arg(ch);
    want << QStringLiteral("setInpCfg-1");
    QCOMPARE(watch.names(), want);
    // The engines hold each channel's records.
    for (int ch = 0; ch < 8; ++ch) {
        // Two calls are recorded per channel, so the setCfg call of channel ch is entry 2 * ch +
        // 1. For channel 2 that is entry 5, with the name "C" and the enable flag set.
        QCOMPARE(watch.calls.at(2 * ch + 1).name, QString(QChar('A' + ch)));
        QCOMPARE(watch.calls.at(2 * ch + 1).en, ch == 2);
        QCOMPARE(std::memcmp(&w->netEngine()->channel(ch).cfg, &t.net[ch], sizeof(TTermNetCfg)), 0);
        QCOMPARE(TEngineWatch::outputLimit(w->audEngine(), quint8(ch)), ch + 2);
    }
    // One signal per channel, in channel order, carrying the channel and its enable state. The
    // panel button must agree with the flag, so the button of channel 2 is the enabled one.
    QCOMPARE(termCh.size(), 8);
    for (int ch = 0; ch < 8; ++ch) {
        QCOMPARE(termCh.at(ch).at(0).value<quint8>(), quint8(ch));
        QCOMPARE(termCh.at(ch).at(1).toBool(), ch == 2);
        QCOMPARE(w->termPanel()->channelButton(ch)->isEnabled(), ch == 2);
    }
}

void TestDevTrees::titles()
{
    const TDevFile img = controllerImage(true);
    // The link has to be up for "Прочитать" to be in the tree, otherwise the lookup of its title
    // below would find nothing.
    w->conn(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    const QMap<QString, int> &m = w->windows().map();
    QCOMPARE(m.value(QStringLiteral(" K-516NT - Сеть - IP Канал 3")), 0x702);
    QCOMPARE(m.value(QStringLiteral(" K-516NT - Задачи - Прочитать")), 0x2000100);
    QCOMPARE(m.value(QStringLiteral(" K-516NT - Статистика - IP Канал 8")), 0x1807);
    // The tree's title precedes the fixed one in map order.
    QCOMPARE(m.key(0x2000100), QStringLiteral(" K-516NT - Задачи - Прочитать"));
    // Apart from the fixed entries, each key must start with the dock title. The failing key is
    // printed, as the loop position alone would say little.
    for (auto it = m.begin(); it != m.end(); ++it) {
        const bool fixed = it.key() == QStringLiteral("Задачи - Прочитать") || it.key() == QStringLiteral("Задачи - Записать")
                           || it.key() == QStringLiteral("О программе");
        QVERIFY2(fixed || it.key().startsWith(QStringLiteral(" K-516NT - ")), qPrintable(it.key()));
    }
    // Loaded after the loop on purpose: the terminal titles start with " Радиостанции" and would
    // fail the prefix check above.
    const TTermFile t = terminalImage();
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    QCOMPARE(w->windows().map().value(QStringLiteral(" Радиостанции - Аудио вход")), 0x1000D00);
    QCOMPARE(w->windows().map().value(QStringLiteral(" Радиостанции - Сеть - IP канал 1")), 0x1000700);
}

// Produces the full cross of ten levels, link down or up, and image absent or present, 40 rows in
// all. The leaves are listed in tree order, because taskItems compares them as a list.
void TestDevTrees::taskItems_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("leaves");
    const QString R = "Прочитать", W = "Записать", D = "Загрузить DSP ПО", M = "Загрузить MCU ПО",
                  I = "Загрузить ID";
    for (int level = 1; level <= 10; ++level) {
        // The levels that offer the firmware leaves. Level 3 is not among them; it adds "Загрузить
        // ID" instead, and that only with link and image.
        const bool fw = level == 2 || level == 9 || level == 10;
        for (int link = 0; link < 2; ++link)
            for (int loaded = 0; loaded < 2; ++loaded) {
                QStringList leaves;
                // Without a link the image makes no difference: the firmware levels keep the DSP
                // leaf and the other levels have none.
                if (!link) {
                    if (fw)
                        leaves << D;
                } else if (!loaded) {
                    // With the link up but no image there is nothing to write, so "Записать" and
                    // "Загрузить ID" are missing even at level 10.
                    leaves << R;
                    if (fw)
                        leaves << D << M;
                } else if (level == 2 || level == 9) {
                    leaves << R << W << D << M;
                } else if (level == 3) {
                    leaves << R << W << I;
                } else if (level == 10) {
                    leaves << R << W << D << M << I;
                } else {
                    leaves << R << W;
                }
                QTest::addRow("level %d link %d loaded %d", level, link, loaded)
                    << bool(link) << bool(loaded) << level << leaves;
            }
    }
}

void TestDevTrees::taskItems()
{
    QFETCH(bool, link);
    QFETCH(bool, loaded);
    QFETCH(int, level);
    QFETCH(QStringList, leaves);
    w->serviceLevel().setLevel(level);
    w->conn(link);
    if (loaded) {
        const TDevFile img = controllerImage(true);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    }
    // Taken after level, link and image are set, so that the pointer belongs to the final tree.
    QTreeWidgetItem *tasks = w->devTree()->topLevelItem(0);
    QCOMPARE(tasks->text(0), QStringLiteral("Задачи"));
    QStringList got;
    for (int i = 0; i < tasks->childCount(); ++i)
        got << tasks->child(i)->text(0);
    QCOMPARE(got, leaves);
    // The actions must follow the leaves. ActFirmware goes by the DSP leaf, so at level 9 without
    // a link it is enabled although the MCU leaf is absent.
    QCOMPARE(w->action(TK526::ActRead)->isEnabled(), leaves.contains(QStringLiteral("Прочитать")));
    QCOMPARE(w->action(TK526::ActWrite)->isEnabled(), leaves.contains(QStringLiteral("Записать")));
    QCOMPARE(w->action(TK526::ActFirmware)->isEnabled(), leaves.contains(QStringLiteral("Загрузить DSP ПО")));
    // Every leaf is registered under the dock title.
    const QString root = w->dock(TK526::DockDev)->windowTitle();
    for (const QString &l : leaves)
        QVERIFY(w->windows().map().contains(root + QStringLiteral(" - Задачи - ") + l));
}

void TestDevTrees::clearTreeClosesWindows()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    const QString title = QStringLiteral(" K-516NT - Сеть - IP Канал 3");
    QVERIFY(w->windows().map().contains(title));
    quint8 rec[166] = {};
    auto *win = new WDevNetNt(w, rec, 2, 1);
    QSignalSpy closed(win, SIGNAL(reqClose(QString,bool)));
    QMdiSubWindow *sub = w->mdiArea()->addSubWindow(win);
    // With this attribute closing the subwindow also deletes it, and the QPointer below turns
    // null. That is how the test notices the close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(title);
    sub->show();
    QPointer<QMdiSubWindow> guard(sub);
    // A window whose title is not registered stays open.
    auto *other = w->mdiArea()->addSubWindow(new QWidget);
    other->setWindowTitle(QStringLiteral(" K-516NT - Не из дерева"));
    other->show();
    QPointer<QMdiSubWindow> otherGuard(other);

    w->windows().clearTree(w->devTree());
    // Qt deletes such a window through the event loop and not inside close(), so the check has to
    // be retried while events run.
    QTRY_VERIFY(guard.isNull());
    // The panel must go without emitting reqClose, which is what separates this path from a close
    // requested by the panel itself.
    QCOMPARE(closed.count(), 0);
    QVERIFY(!otherGuard.isNull());
    QCOMPARE(w->devTree()->topLevelItemCount(), 0);
    QCOMPARE(w->windows().map().size(), 3);   // only the fixed entries
    delete otherGuard.data();
}

void TestDevTrees::linkChangeRebuildsOnlyTasks()
{
    // The MCU leaf used below needs a firmware level as well as the link, so dropping the link
    // alone is enough to remove it.
    w->serviceLevel().setLevel(2);
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->conn(true);
    const QString title = QStringLiteral(" K-516NT - Задачи - Загрузить MCU ПО");
    QVERIFY(w->windows().map().contains(title));
    auto *task = w->mdiArea()->addSubWindow(new QWidget);
    task->setAttribute(Qt::WA_DeleteOnClose);
    task->setWindowTitle(title);
    task->show();
    QPointer<QMdiSubWindow> taskGuard(task);
    const QString chTitle = QStringLiteral(" K-516NT - Сеть - IP Канал 3");
    auto *ch = w->mdiArea()->addSubWindow(new QWidget);
    ch->setAttribute(Qt::WA_DeleteOnClose);
    ch->setWindowTitle(chTitle);
    ch->show();
    QPointer<QMdiSubWindow> chGuard(ch);
    // Kept to compare addresses later: the same pointer after the link change means that the
    // "Сеть" item was not replaced.
    QTreeWidgetItem *net = w->devTree()->topLevelItem(1);

    w->conn(false);
    QCoreApplication::processEvents();
    QVERIFY(!taskGuard.isNull());        // the task window stays open
    QVERIFY(!chGuard.isNull());
    // The registration goes although the window stays open, so for a while an open window has a
    // title unknown to the map.
    QVERIFY(!w->windows().map().contains(title));
    QCOMPARE(w->devTree()->topLevelItem(1), net);   // the rest of the tree is the same
    w->conn(true);
    QVERIFY(w->windows().map().contains(title));         // registered again
    QCOMPARE(w->windows().map().value(title), 0x2000300);
    // Closing the configuration at level 2 with the link up.
    w->documents().closeDevConfig();
}

void TestDevTrees::levelOneToFive()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    const TTermFile t = terminalImage();
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    // Created after both images are adopted, so it holds only calls caused by the level change.
    // The log is cleared for the same reason.
    TEngineWatch watch(w);
    w->logView()->clear();
    // Hidden so that the visibility check below proves that the level change shows the dock again.
    w->dock(TK526::DockDev)->hide();
    w->serviceLevel().setLevel(5);
    QCOMPARE(w->serviceLevel().level(), 5);
    const QStringList lines = logLines(*w);
    // The level change logs the controller message twice and the terminal message once. The counts
    // are exact, so a change in how often the trees are rebuilt shows up here.
    QCOMPARE(countEnding(lines, QStringLiteral("Загружена конфигурация контроллера K-516NT")), 2);
    QCOMPARE(countEnding(lines, QStringLiteral("Загружена конфигурация терминала управления радиостанциями")), 1);
    QVERIFY(w->dock(TK526::DockDev)->isVisible());
    QCOMPARE(dump(*w, w->devTree()), ntGolden(5, {}));
    QCOMPARE(dump(*w, w->termTree()), radioGolden(5));
    // The settings are the same: the engines are left alone (handing them
    // on again would reopen every device and stop every running channel).
    QVERIFY(watch.calls.isEmpty());
    QCOMPARE(w->termPanel()->level(), 5);
    QVERIFY(!w->action(TK526::ActUser)->isChecked());
}

// Lowering the level from 5 to 4 removes the trace leaf, and a window open under its title must
// close with it, again without reqClose.
void TestDevTrees::levelFiveToFour()
{
    w->serviceLevel().setLevel(5);
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    const QString trace = QStringLiteral(" K-516NT - Монитор - Трассировка");
    QCOMPARE(w->windows().map().value(trace), 0x1C00);
    auto *win = new WTrace(w, w->devFifos().fifo(4));
    QSignalSpy closed(win, SIGNAL(reqClose(QString,bool)));
    QMdiSubWindow *sub = w->mdiArea()->addSubWindow(win);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(trace);
    sub->show();
    QPointer<QMdiSubWindow> guard(sub);
    w->serviceLevel().setLevel(4);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(closed.count(), 0);
    QVERIFY(!w->windows().map().contains(trace));
    QCOMPARE(w->devTree()->topLevelItem(0)->childCount(), 0);   // no "Загрузить DSP ПО"
}

void TestDevTrees::levelNineWithoutLink()
{
    // Going from 9 to 3 in the same window shows both that the DSP leaf appears and that it is
    // taken away again. No image is loaded, so the titles start with " Контроллер".
    for (int level : {9, 3}) {
        w->serviceLevel().setLevel(level);
        QTreeWidgetItem *tasks = w->devTree()->topLevelItem(0);
        if (level == 9) {
            QCOMPARE(tasks->childCount(), 1);
            QCOMPARE(tasks->child(0)->text(0), QStringLiteral("Загрузить DSP ПО"));
            QVERIFY(w->action(TK526::ActFirmware)->isEnabled());
            QCOMPARE(w->windows().map().value(QStringLiteral(" Контроллер - Задачи - Загрузить DSP ПО")), 0x2000200);
        } else {
            QCOMPARE(tasks->childCount(), 0);
            QVERIFY(!w->action(TK526::ActFirmware)->isEnabled());
        }
    }
}

void TestDevTrees::userMode()
{
    QAction *user = w->action(TK526::ActUser);
    user->trigger();               // at level 1: stays checked, nothing else
    QVERIFY(user->isChecked());
    QCOMPARE(w->serviceLevel().level(), 1);
    QCOMPARE(w->termPanel()->level(), 1);
    // Any level above 1 must uncheck the action; triggering it then leads back to level 1, and the
    // panel has to follow in both directions.
    w->serviceLevel().setLevel(7);
    QCOMPARE(w->termPanel()->level(), 7);
    QVERIFY(!user->isChecked());
    user->trigger();
    QCOMPARE(w->serviceLevel().level(), 1);
    QVERIFY(user->isChecked());
    QCOMPARE(w->termPanel()->level(), 1);
}

// A rebuild would leave a trace in two places: new log lines, as in levelOneToFive, and new tree
// items. The test checks that neither happens when the level is set to its current value.
void TestDevTrees::sameLevelDoesNothing()
{
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->logView()->clear();
    QTreeWidgetItem *first = w->devTree()->topLevelItem(1);
    w->serviceLevel().setLevel(1);
    QVERIFY(w->logView()->toPlainText().isEmpty());
    QCOMPARE(w->devTree()->topLevelItem(1), first);
    QCOMPARE(w->termPanel()->level(), 1);
}

// The test class is defined in this source file, so the moc output has to be included after it;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestDevTrees)
#include "tst_devtrees.moc"
