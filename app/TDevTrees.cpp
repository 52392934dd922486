/*
 * Turns two static row tables into the controller tree and the terminal tree, filtering rows by
 * edition, service level and repetition. addRows() walks a table recursively and registers each
 * leaf under a window number made of kind, id and index. The build methods first clear the tree,
 * then set or read the dock title, since that title is the first piece of each path and
 * TDispatch::openItem() joins the same pieces to find the window again. buildTaskItems() refills
 * just the task node and can run alone when the link, level or loaded file changes.
 */
#include "app/TDevTrees.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include "app/CDevTree.h"
#include "app/TIconFile.h"
#include "app/TDocuments.h"
#include "app/TK526.h"
#include "app/TServiceLevel.h"
#include "app/TWinNum.h"
#include "app/TWinRegistry.h"
#include "app/TWindowTable.h"

namespace {

const int Nt = TWindowTable::EditionNt;
const int Lt = TWindowTable::EditionLt;
const TLevelFeature Full = TLevelFeature::Full;
const TLevelFeature Trace = TLevelFeature::Trace;

// taskNode() finds the node by this caption, so the places that create it must use the same
// constant.
const char *const TasksCaption = QT_TRANSLATE_NOOP("TK526", "Задачи");

// The controller tree of both editions below the task node.
const TTreeRow controllerRows[] = {
    {0, QT_TRANSLATE_NOOP("TK526", "Сеть"), "net.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "ARP"), "arp.png", 6, Nt, 0, 0, Full},
    {1, QT_TRANSLATE_NOOP("TK526", "IP Канал "), "net_channel.png", 7, 3, 8},
    {1, QT_TRANSLATE_NOOP("TK526", "Коммутатор"), "mux.png", 8},
    {1, QT_TRANSLATE_NOOP("TK526", "Драйвер"), "phy.png", 10},
    {1, QT_TRANSLATE_NOOP("TK526", "MAC"), "link.png", 9, 3, 0, 0, Full},
    {0, QT_TRANSLATE_NOOP("TK526", "Радио"), "radio.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "Кодек"), "codec.png", 11, 3, 0, 0, Full},
    {1, QT_TRANSLATE_NOOP("TK526", "Радио "), "radio.png", 0, 3, 2},
    {2, QT_TRANSLATE_NOOP("TK526", "Параметры"), "radio_port.png", 12},
    {2, QT_TRANSLATE_NOOP("TK526", "Вход приемника"), "transmit.png", 13, Nt},
    {2, QT_TRANSLATE_NOOP("TK526", "Кодер приемника"), "encoder.png", 17, Nt},
    {2, QT_TRANSLATE_NOOP("TK526", "Выход микрофона"), "mic.png", 14, Nt},
    {2, QT_TRANSLATE_NOOP("TK526", "Кодер микрофона"), "encoder.png", 18, Nt},
    {2, QT_TRANSLATE_NOOP("TK526", "Вход микрофона"), "mic.png", 13, Lt},
    {2, QT_TRANSLATE_NOOP("TK526", "Кодер микрофона"), "encoder.png", 17, Lt},
    {2, QT_TRANSLATE_NOOP("TK526", "Выход приемника"), "transmit.png", 14, Lt},
    {2, QT_TRANSLATE_NOOP("TK526", "Усилитель НЧ"), "sound.png", 15, Lt, 0, 0, TLevelFeature::None, 0},
    {2, QT_TRANSLATE_NOOP("TK526", "Выход гарнитуры"), "cast.png", 16, Lt, 0, 0, TLevelFeature::None, 0},
    {1, QT_TRANSLATE_NOOP("TK526", "Декодеры микрофона"), "decoder.png", 0, Nt},
    {2, QT_TRANSLATE_NOOP("TK526", "Канал "), "decoder_ch.png", 19, 3, 8},
    {1, QT_TRANSLATE_NOOP("TK526", "Декодеры приемника"), "decoder.png", 0, Lt},
    {2, QT_TRANSLATE_NOOP("TK526", "Канал "), "decoder_ch.png", 19, 3, 8},
    {1, QT_TRANSLATE_NOOP("TK526", "Регистратор"), "recorder_ctrl.png", 20},
    {0, QT_TRANSLATE_NOOP("TK526", "Статистика"), "report.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "Общая"), "report.png", 21},
    {1, QT_TRANSLATE_NOOP("TK526", "Радио "), "report.png", 22, 3, 2},
    {1, QT_TRANSLATE_NOOP("TK526", "Сеть"), "report.png", 23},
    {1, QT_TRANSLATE_NOOP("TK526", "IP Канал "), "report.png", 24, 3, 8},
    {0, QT_TRANSLATE_NOOP("TK526", "Монитор"), "monitor.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "Аудио вход 1"), "channel.png", 25, 3, 0, 0},
    {1, QT_TRANSLATE_NOOP("TK526", "Аудио выход 1"), "channel.png", 25, 3, 0, 2},
    {1, QT_TRANSLATE_NOOP("TK526", "Аудио вход 2"), "channel.png", 25, 3, 0, 1},
    {1, QT_TRANSLATE_NOOP("TK526", "Аудио выход 2"), "channel.png", 25, 3, 0, 3},
    {1, QT_TRANSLATE_NOOP("TK526", "Трассировка"), "trace.png", 28, 3, 0, 0, Trace},
    {0, QT_TRANSLATE_NOOP("TK526", "Информация"), "info.png", 31},
};

// The radio tree of the terminal.
const TTreeRow terminalRows[] = {
    {0, QT_TRANSLATE_NOOP("TK526", "Сеть"), "net.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "IP канал "), "net_channel.png", 7, 3, 8},
    {0, QT_TRANSLATE_NOOP("TK526", "Аудио вход"), "mic.png", 13},
    {0, QT_TRANSLATE_NOOP("TK526", "Аудио выход"), "sound.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "Декодер "), "decoder_ch.png", 14, 3, 8},
    {0, QT_TRANSLATE_NOOP("TK526", "Статистика"), "report.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "IP Канал "), "decoder_ch.png", 23, 3, 8},
    {0, QT_TRANSLATE_NOOP("TK526", "Монитор"), "monitor.png"},
    {1, QT_TRANSLATE_NOOP("TK526", "Сигнал вход"), "channel.png", 26},
    {1, QT_TRANSLATE_NOOP("TK526", "Сигнал выход "), "channel.png", 27, 3, 8},
    {1, QT_TRANSLATE_NOOP("TK526", "Трассировка IP каналов"), "trace.png", 29, 3, 0, 0, Trace},
    {1, QT_TRANSLATE_NOOP("TK526", "Трассировка радио"), "trace.png", 30, 3, 0, 0, Trace},
};

// One task item; the TTaskItems flag it points to decides whether buildTaskItems() adds it.
struct TaskDef
{
    bool TTaskItems::*shown;
    const char *caption;
    const char *icon;
    // The window number is encoded from kind and id with index 0; items of kind Controller also
    // need edition 0 or 1 when TDispatch::winOpen() opens them.
    int kind;
    quint16 id;
};

// The task items in tree order.
const TaskDef taskDefs[] = {
    {&TTaskItems::read, QT_TRANSLATE_NOOP("TK526", "Прочитать"), "db_read.png", TWinNum::Task, 1},
    {&TTaskItems::write, QT_TRANSLATE_NOOP("TK526", "Записать"), "db_save.png", TWinNum::Controller, 4},
    {&TTaskItems::dsp, QT_TRANSLATE_NOOP("TK526", "Загрузить DSP ПО"), "db_serv.png", TWinNum::Task, 2},
    {&TTaskItems::mcu, QT_TRANSLATE_NOOP("TK526", "Загрузить MCU ПО"), "db_serv.png", TWinNum::Task, 3},
    {&TTaskItems::id, QT_TRANSLATE_NOOP("TK526", "Загрузить ID"), "db_serv.png", TWinNum::Controller, 5},
};

template <int N>
constexpr int rowCount(const TTreeRow (&)[N])
{
    return N;
}

} // namespace

namespace {
// One icon per image file, read when first drawn.
using TIconCache = QHash<QString, QIcon>;
Q_GLOBAL_STATIC(TIconCache, icons)

void dropIcons()
{
    icons()->clear(); // while the toolkit's pixmaps can still be released
}
} // namespace

QIcon TDevTrees::image(const char *file)
{
    TIconCache &cache = *icons();
    // The cache is empty just before the first icon goes in, so the cleanup is registered once; it
    // runs as the application object is destroyed.
    if (cache.isEmpty())
        qAddPostRoutine(dropIcons);
    const QString name = QLatin1String(file);
    auto it = cache.constFind(name);
    if (it == cache.constEnd())
        it = cache.insert(name, TIconFile::icon(QStringLiteral(":/images/") + name));
    return *it;
}

// path holds the title pieces above these rows and comes back unchanged; inherited is the index of
// the enclosing row, which a child adds to its own unless it repeats. tree matters only while
// parent is null.
void TDevTrees::addRows(QTreeWidget *tree, QTreeWidgetItem *parent, const TTreeRow *rows, int begin,
                        int end, QStringList &path, int kind, int edition, int inherited)
{
    for (int r = begin; r < end;) {
        const TTreeRow &row = rows[r];
        int next = r + 1;
        // The deeper rows that follow are this row's subtree: row 0 of the controller table at
        // depth 0 owns rows 1 to 5, so next is 6. A hidden row is skipped together with them.
        while (next < end && rows[next].depth > row.depth)
            ++next;
        // All three tests must pass. A row with only 0 appears below Радио 1, where inherited is
        // 0, but not below Радио 2, where it is 1.
        const bool shown = (row.editions & edition) && TLevels::unlocks(levels.level(), row.feature)
                           && (row.only < 0 || row.only == inherited);
        for (int n = 1; shown && n <= qMax(row.repeat, 1); ++n) {
            QString caption = TK526::tr(row.caption);
            if (row.repeat > 0)
                caption += QString::number(n);
            // Repeated rows count from their own n and ignore the inherited index. Example: Радио
            // 2 gets index 1, and its child Параметры with index 0 inherits it, giving 0 + 1 = 1,
            // so both radios use window id 12 with different indexes.
            const int index = row.index + (row.repeat > 0 ? n - 1 : inherited);
            const QIcon icon = image(row.icon);
            QTreeWidgetItem *item;
            if (row.id != 0) {
                const int num = TWinNum::encode(kind, row.id, index);
                item = parent ? registry.addLeaf(parent, path, caption, icon, num)
                              : registry.addLeaf(tree, path, caption, icon, num);
            } else {
                item = parent ? TWinRegistry::addNode(parent, caption, icon)
                              : TWinRegistry::addNode(tree, caption, icon);
            }
            // The caption joins the path after the row itself was added, since path stands for the
            // levels above a row, and it leaves again before the next repetition.
            path.append(QStringLiteral(" - ") + caption);
            addRows(tree, item, rows, r + 1, next, path, kind, edition, index);
            path.removeLast();
        }
        r = next;
    }
}

// Compares translated text, so the node is found only while the translation it was created with is
// in force. Null when the tree has no task node.
QTreeWidgetItem *TDevTrees::taskNode() const
{
    CDevTree *tree = w.devTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == TK526::tr(TasksCaption))
            return tree->topLevelItem(i);
    return nullptr;
}

void TDevTrees::buildTaskItems()
{
    QTreeWidgetItem *node = taskNode();
    if (!node)
        return;
    // The same pieces as in addRows(): dock title, then captions led by a dash.
    const QStringList path{w.dock(TK526::DockDev)->windowTitle(), QStringLiteral(" - ") + node->text(0)};
    // Old items go first, by their title prefix, so that a second run does not add them twice.
    registry.clearChildren(node, path.join(QString()));
    const TTaskItems t = TLevels::taskItems(levels.level(), w.linkUp(), docs.devLoaded());
    for (const TaskDef &d : taskDefs)
        if (t.*d.shown)
            registry.addLeaf(node, path, TK526::tr(d.caption), image(d.icon),
                                TWinNum::encode(d.kind, d.id, 0));
    // These actions follow the flags of the items, so actions and tree agree.
    w.action(TK526::ActRead)->setEnabled(t.read);
    w.action(TK526::ActWrite)->setEnabled(t.write);
    w.action(TK526::ActFirmware)->setEnabled(t.dsp);
}

void TDevTrees::resetDevTree(bool show)
{
    registry.clearTree(w.devTree());
    // The title and the task node must exist before buildTaskItems(), which builds its path from
    // one and looks for the other.
    w.dock(TK526::DockDev)->setWindowTitle(TK526::tr(" Контроллер"));
    TWinRegistry::addNode(w.devTree(), TK526::tr(TasksCaption), image("db_task.png"));
    buildTaskItems();
    w.dock(TK526::DockDev)->setVisible(show);
}

void TDevTrees::buildDevTree(bool show)
{
    if (!docs.devLoaded())
        return;
    // Edition 0 is the LT and 1 the NT; with another value the tree on screen stays as it is.
    const int edition = docs.header().edition();
    if (edition != 0 && edition != 1)
        return;
    registry.clearTree(w.devTree());
    w.action(TK526::ActSave)->setEnabled(true);
    w.action(TK526::ActSaveAs)->setEnabled(true);
    buildControllerTree(edition == 1);
    w.dock(TK526::DockDev)->setVisible(show);
}

void TDevTrees::buildControllerTree(bool nt)
{
    // This must equal the dock title, because openItem() starts its lookup from that title.
    const QString root = nt ? QStringLiteral(" K-516NT") : QStringLiteral(" K-516LT");
    w.dock(TK526::DockDev)->setWindowTitle(root);
    TWinRegistry::addNode(w.devTree(), TK526::tr(TasksCaption), image("db_task.png"));
    buildTaskItems();
    QStringList path{root};
    // The rows go to the top level with inherited 0, after the task node, which therefore stays
    // first.
    addRows(w.devTree(), nullptr, controllerRows, 0, rowCount(controllerRows), path, TWinNum::Controller,
            nt ? TWindowTable::EditionNt : TWindowTable::EditionLt, 0);
    emit w.mes(nt ? TK526::tr("Загружена конфигурация контроллера K-516NT")
                  : TK526::tr("Загружена конфигурация контроллера K-516LT"));
}

void TDevTrees::resetTermTree(bool show)
{
    registry.clearTree(w.termTree());
    w.dock(TK526::DockRad)->setVisible(show);
}

void TDevTrees::buildTermTree(bool show)
{
    if (!docs.termLoaded())
        return;
    registry.clearTree(w.termTree());
    w.action(TK526::ActSave)->setEnabled(true);
    w.action(TK526::ActSaveAs)->setEnabled(true);
    QStringList path{w.dock(TK526::DockRad)->windowTitle()};
    // No terminal row is tied to one edition, so that filter lets them through; the feature test
    // still applies to the two trace rows.
    addRows(w.termTree(), nullptr, terminalRows, 0, rowCount(terminalRows), path, TWinNum::Terminal,
            TWindowTable::EditionBoth, 0);

    emit w.mes(TK526::tr("Загружена конфигурация терминала управления радиостанциями"));
    w.dock(TK526::DockRad)->setVisible(show);
}
