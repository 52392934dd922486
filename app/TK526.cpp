/*
 * Builds the application's main window and ties its parts together: the controller link thread,
 * the network and audio engines, the MDI area, the actions and the four docks. Clicks reach the
 * parts either through plain slots or through signal mappers, which turn a sender into a window
 * number, a dock index or a FIFO index. The two FIFO banks are shared with the threads and
 * engines, so closing stops the threads first, and the destructor deletes their users before the
 * banks go.
 */
#include "app/TK526.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalMapper>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QToolBar>

#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TUdevSource.h"
#include "app/TUsbNotifier.h"
#include "app/TWinNum.h"
#include "link/TDevThread.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/WTerm.h"
#include "ui/TMdiShortcuts.h"
#include "ui/TMdiTiler.h"

namespace {

const int StatusMessageMs = 2000;

// The operating system's device-change message (WM_DEVICECHANGE).
const quint32 WmDeviceChange = 0x0219;

QIcon image(const char *file)
{
    return TDevTrees::image(file);
}

// shown is the icon while the dock is in sight and a click would hide it, hidden the one for the
// opposite state. words completes the status tip after "Скрыть панель " or "Показать панель ", so
// it stands in the genitive.
struct PanelInfo
{
    const char *shown;
    const char *hidden;
    const char *words;
};

// Icons and words of the four panel actions, by dock index.
const PanelInfo panelInfo[TK526::DockCount] = {
    {"log_del.png", "log_add.png", QT_TRANSLATE_NOOP("TK526", "отчета программы")},
    {"dev_del.png", "dev_add.png", QT_TRANSLATE_NOOP("TK526", "контроллера")},
    {"term_del.png", "term_add.png", QT_TRANSLATE_NOOP("TK526", "удаленных радиостанций")},
    {"rad_del.png", "rad_add.png", QT_TRANSLATE_NOOP("TK526", "терминала управления")},
};

} // namespace

// The order of the steps matters: the mappers and the tiler exist before buildActions() connects
// to them, the engines before buildDocks() hands them to the terminal panel, and the docks and
// trees before the start-up configuration is loaded.
TK526::TK526()
    : QMainWindow(nullptr), mdi(new QMdiArea), registry(mdi, this), docs(*this, devTrees, feed),
      levels(*this, devTrees, docs), devTrees(*this, registry, docs, levels), feed(*this, docs),
      configs(*this, docs, devTrees, feed), dispatch(*this, registry, docs)
{
    // An accepted close deletes the window, so it has to be created with new and not touched after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);

    // Gets no parent here; the destructor stops, joins and deletes it.
    thr = new TDevThread(&devBank);
    net = new TThreadNet(this, &termBank, this);
    aud = new TThreadAud(this, &termBank);

    connect(thr, &TDevThread::conn, this, &TK526::conn);
    connect(this, &TK526::setNetCfg, net, &TThreadNet::setCfg);
    connect(this, &TK526::setAudOutCfg, aud, &TThreadAud::setOutCfg);
    connect(this, &TK526::setAudInpCfg, aud, &TThreadAud::setInpCfg);

    mdi->setAttribute(Qt::WA_DeleteOnClose);
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);
    tiler = new TMdiTiler(mdi);
    new TMdiShortcuts(mdi, this);

    winMapper = new QSignalMapper(this);
    panelMapper = new QSignalMapper(this);
    visMapper = new QSignalMapper(this);

    buildActions();
    buildMenus();
    buildToolBars();
    buildDocks();

    statusBar();

    // Connected only after the docks are built: visibility changes during the building reach the
    // mapper but no slot.
    connect(winMapper, &QSignalMapper::mappedInt, this, &TK526::winOpen);
    connect(panelMapper, &QSignalMapper::mappedInt, this, &TK526::showPanels);
    connect(visMapper, &QSignalMapper::mappedInt, this, &TK526::visibilityPanels);

    monMapper = new QSignalMapper(this);
    connect(monMapper, &QSignalMapper::mappedInt, this, &TK526::runDevMonitor);
    // Each of the four controller FIFOs is mapped to its own index, so a change in FIFO 2 arrives
    // as runDevMonitor(2).
    for (int i = 0; i < 4; ++i) {
        monMapper->setMapping(devBank.fifo(i), i);
        connect(devBank.fifo(i), &TFifo::EnableChange, monMapper, qOverload<>(&QSignalMapper::map));
    }

    // These numbers are the ones buildActions() maps the read, write and about actions to; change
    // them in both places.
    registry.insert(tr("Задачи - Прочитать"), TWinNum::encode(TWinNum::Task, 1, 0));
    registry.insert(tr("Задачи - Записать"), TWinNum::encode(TWinNum::Controller, 4, 0));
    registry.insert(tr("О программе"), TWinNum::encode(TWinNum::Task, 31, 0));

    setWindowTitle(tr("Vezevuve DI-516R"));
    setWindowIcon(image("chip.ico"));
    setMinimumSize(150, 200);
    resize(900, 600);

    // The mode goes to the thread before the first link request, so the link is asked for with the
    // current level already set.
    thr->setMode(quint8(levels.level()));
    thr->reqLink();

    setUsbSource(new TUdevSource);

    docs.loadStartup();
}

TK526::~TK526()
{
    // Children going away must not call back into a half-destroyed window.
    for (QSignalMapper *m : {winMapper, panelMapper, visMapper, monMapper})
        m->disconnect();
    if (thr)
        thr->disconnect(this);
    // The windows may hold the link; they go first, then the link itself.
    // Closed ones waiting for their deferred delete included.
    if (mdi) {
        // Deleting one window may take another with it. The QPointer of that one then reads null,
        // and deleting null does nothing.
        QList<QPointer<QMdiSubWindow>> subs;
        for (QMdiSubWindow *sub : mdi->findChildren<QMdiSubWindow *>())
            subs << sub;
        for (const QPointer<QMdiSubWindow> &sub : subs)
            delete sub.data();
    }
    // Already null when closeEvent() has run; this covers a window deleted without being closed.
    delete term;
    term = nullptr;
    // The engines hold the terminal FIFO bank, a member that goes before
    // the children would.
    delete net;
    net = nullptr;
    delete aud;
    aud = nullptr;
    if (thr) {
        // Qt aborts the program when a QThread object is destroyed while its thread still runs,
        // hence the wait before the delete.
        thr->stop();
        thr->wait();
        delete thr;
    }
}

// The one place that ties a dock index to its widget. Gives null for an unknown index, and for
// DockTerm once closeEvent() has dropped the panel, so callers test the result.
QDockWidget *TK526::dock(int i) const
{
    switch (i) {
    case DockLog: return logDock;
    case DockDev: return devDock;
    case DockRad: return radDock;
    case DockTerm: return term;
    default: return nullptr;
    }
}

void TK526::setUsbSource(TUsbEventSource *source)
{
    // The old notifier takes its connection with it, so one device change is not counted twice
    // after the source is replaced.
    delete usb;
    usb = new TUsbNotifier(source, this);
    connect(usb, &TUsbNotifier::changed, this, &TK526::deviceChanged);
}

// Both the USB notifier and the native Windows message end here. The slot only asks the thread to
// look for the link; the link's state comes back separately through conn().
void TK526::deviceChanged()
{
    ++deviceCheckCount;
    thr->reqLink();
}

// The event type is tested along with the number, because on other platforms the native message is
// a different structure and its number would mean nothing here.
bool TK526::isDeviceChangeMessage(const QByteArray &eventType, quint32 message)
{
    return (eventType == "windows_generic_MSG" || eventType == "windows_dispatcher_MSG")
           && message == WmDeviceChange;
}

bool TK526::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
#ifdef Q_OS_WIN
    // MSG: the window handle, then the message number.
    struct NativeMsg
    {
        // Mirrors just the first two fields of the Windows MSG, which is all that is read; their
        // order and types must stay as they are.
        void *hwnd;
        quint32 message;
    };
    if (message && isDeviceChangeMessage(eventType, static_cast<NativeMsg *>(message)->message))
        deviceChanged();
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}

void TK526::buildActions()
{
    struct Def
    {
        const char *text;
        const char *icon;
        int shortcut;     // QKeySequence::StandardKey, -1 none
        const char *tip;
    };
    // Row i becomes actions[i], so the rows must stand in the order of the Act constants. A row
    // added or moved in one place alone would shift the texts, icons and shortcuts of those after
    // it.
    const Def defs[ActionCount] = {
        {QT_TR_NOOP("&Создать"), "page.png", QKeySequence::New, QT_TR_NOOP("Cоздать файл конфигурации устройства")},
        {QT_TR_NOOP("&Открыть"), "open.png", QKeySequence::Open, QT_TR_NOOP("Открыть файл конфигурации устройства")},
        {QT_TR_NOOP("&Сохранить"), "save.png", QKeySequence::Save, QT_TR_NOOP("Сохранить файл конфигурации устройства")},
        {QT_TR_NOOP("&Сохранить как"), "save_as.png", QKeySequence::SaveAs, QT_TR_NOOP("Сохранить файл конфигурации устройства как...")},
        {QT_TR_NOOP("&Закрыть..."), nullptr, QKeySequence::Close, QT_TR_NOOP("Закрыть файл конфигурации устройства")},
        {QT_TR_NOOP("&Прочитать"), "db_read.png", -1, QT_TR_NOOP("Прочитать конфигурацию из устройства")},
        {QT_TR_NOOP("&Записать"), "db_save.png", -1, QT_TR_NOOP("Записать конфигурацию в устройство")},
        {QT_TR_NOOP("&Загрузить ПО"), "db_serv.png", -1, QT_TR_NOOP("Обновить программу устройства")},
        {QT_TR_NOOP("&Пользовательский"), nullptr, -1, QT_TR_NOOP("Установить пользовательский режим")},
        {QT_TR_NOOP("&Сервис"), "db_serv.png", -1, QT_TR_NOOP("Установить сервисный режим")},
        {QT_TR_NOOP("Закрыть"), "win_closeAct.png", -1, QT_TR_NOOP("Закрыть активное окно")},
        {QT_TR_NOOP("Закрыть все"), "win_closeAll.png", -1, QT_TR_NOOP("Закрыть все окна")},
        {QT_TR_NOOP("Разместить все"), "win_tile.png", -1, QT_TR_NOOP("Разместить все окна")},
        {QT_TR_NOOP("Каскадом"), "win_cascade.png", -1, QT_TR_NOOP("Расположить все окна каскадом")},
        {QT_TR_NOOP("&Отчет"), "log_del.png", -1, QT_TR_NOOP("Скрыть панель отчета программы")},
        {QT_TR_NOOP("&Контроллер"), "dev_del.png", -1, QT_TR_NOOP("Скрыть панель контроллера")},
        {QT_TR_NOOP("&Радиостанции"), "term_del.png", -1, QT_TR_NOOP("Скрыть панель удаленных радиостанций")},
        {QT_TR_NOOP("&Терминал"), "rad_del.png", -1, QT_TR_NOOP("Скрыть панель терминала управления")},
        {QT_TR_NOOP("&О программе"), "info.png", -1, QT_TR_NOOP("Информация о версии программы")},
        {QT_TR_NOOP("&Выход"), nullptr, QKeySequence::Quit, QT_TR_NOOP("Выйти из программы")},
    };
    for (int i = 0; i < ActionCount; ++i) {
        const Def &d = defs[i];
        QAction *a = d.icon ? new QAction(image(d.icon), tr(d.text), this) : new QAction(tr(d.text), this);
        // A standard key can stand for several key sequences on one platform, and setShortcuts()
        // takes them all; -1 leaves the action without a shortcut.
        if (d.shortcut >= 0)
            a->setShortcuts(QKeySequence::StandardKey(d.shortcut));
        a->setStatusTip(tr(d.tip));
        actions[i] = a;
    }
    connect(actions[ActNew], &QAction::triggered, this, &TK526::create);
    connect(actions[ActOpen], &QAction::triggered, this, &TK526::open);
    connect(actions[ActSave], &QAction::triggered, this, &TK526::save);
    connect(actions[ActSaveAs], &QAction::triggered, this, &TK526::saveAs);
    connect(actions[ActShut], &QAction::triggered, this, &TK526::shut);
    connect(actions[ActExit], &QAction::triggered, this, &TK526::close);
    connect(actions[ActUser], &QAction::triggered, this, &TK526::user);
    connect(actions[ActService], &QAction::triggered, this, &TK526::service);
    connect(actions[ActCloseWin], &QAction::triggered, mdi, &QMdiArea::closeActiveSubWindow);
    connect(actions[ActCloseAll], &QAction::triggered, mdi, &QMdiArea::closeAllSubWindows);
    connect(actions[ActTile], &QAction::triggered, tiler, &TMdiTiler::tile);
    connect(actions[ActCascade], &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);

    // In dock index order, as in dock(), and repeated in visibilityPanels(). A mismatch would make
    // a click toggle one dock while another action changes its icon.
    const int panels[DockCount] = {ActLogPanel, ActDevPanel, ActRadPanel, ActTermPanel};
    for (int i = 0; i < DockCount; ++i) {
        panelMapper->setMapping(actions[panels[i]], i);
        connect(actions[panels[i]], &QAction::triggered, panelMapper, qOverload<>(&QSignalMapper::map));
    }
    // Actions that open a window carry its encoded number instead of a slot of their own: a click
    // on ActRead becomes winOpen() with Task, 1, 0.
    const struct { int act; int num; } numbered[] = {
        {ActRead, TWinNum::encode(TWinNum::Task, 1, 0)},
        {ActWrite, TWinNum::encode(TWinNum::Controller, 4, 0)},
        {ActFirmware, TWinNum::encode(TWinNum::Task, 2, 0)},
        {ActAbout, TWinNum::encode(TWinNum::Task, 31, 0)},
    };
    for (const auto &n : numbered) {
        winMapper->setMapping(actions[n.act], n.num);
        connect(actions[n.act], &QAction::triggered, winMapper, qOverload<>(&QSignalMapper::map));
    }

    // Greyed from the start, as no configuration is loaded and no link has been reported at this
    // point.
    actions[ActSave]->setEnabled(false);
    actions[ActSaveAs]->setEnabled(false);
    actions[ActRead]->setEnabled(false);
    actions[ActWrite]->setEnabled(false);
    actions[ActFirmware]->setEnabled(false);
    actions[ActUser]->setCheckable(true);
    actions[ActUser]->setChecked(true);

    recentSep = new QAction(this);
    recentSep->setSeparator(true);
    // The recent file entries are made once and hidden. A click on any of them reaches
    // openRecentFile(), which takes the path from the action's data.
    for (QAction *&r : recentActs) {
        r = new QAction(this);
        r->setVisible(false);
        connect(r, &QAction::triggered, this, &TK526::openRecentFile);
    }
}

void TK526::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Titles are only marked with QT_TR_NOOP by the callers and translated here. menus keeps the
    // menus in the order they are added, left to right.
    auto add = [&](const char *title) {
        QMenu *m = bar->addMenu(tr(title));
        menus.append(m);
        return m;
    };
    QMenu *file = add(QT_TR_NOOP("&Файл"));
    file->addAction(actions[ActNew]);
    file->addAction(actions[ActOpen]);
    file->addSeparator();
    file->addAction(actions[ActSave]);
    file->addAction(actions[ActSaveAs]);
    file->addAction(recentSep);
    for (QAction *r : recentActs)
        file->addAction(r);
    file->addSeparator();
    file->addAction(actions[ActShut]);
    file->addAction(actions[ActExit]);
    // Needs the entries made in buildActions(), which is why the actions are built before the
    // menus.
    docs.fillRecentMenu();
    bar->addSeparator();

    QMenu *tasks = add(QT_TR_NOOP("&Задачи"));
    tasks->addAction(actions[ActRead]);
    tasks->addAction(actions[ActWrite]);
    tasks->addSeparator();
    tasks->addAction(actions[ActFirmware]);
    bar->addSeparator();

    QMenu *panels = add(QT_TR_NOOP("&Панели"));
    panels->addAction(actions[ActDevPanel]);
    panels->addAction(actions[ActTermPanel]);
    panels->addAction(actions[ActRadPanel]);
    panels->addAction(actions[ActLogPanel]);
    bar->addSeparator();

    QMenu *options = add(QT_TR_NOOP("&Опции"));
    options->addAction(actions[ActUser]);
    options->addAction(actions[ActService]);
    bar->addSeparator();

    QMenu *window = add(QT_TR_NOOP("Окно"));
    window->addAction(actions[ActCascade]);
    window->addAction(actions[ActTile]);
    window->addSeparator();
    window->addAction(actions[ActCloseWin]);
    window->addAction(actions[ActCloseAll]);
    bar->addSeparator();

    QMenu *help = add(QT_TR_NOOP("&Справка"));
    help->addAction(actions[ActAbout]);
}

void TK526::buildToolBars()
{
    QToolBar *file = new QToolBar(tr("Файл"), this);
    // QMainWindow::saveState() and restoreState() tell bars and docks apart by object name, so
    // each name has to be unique and stay the same.
    file->setObjectName(QStringLiteral("fileToolBar"));
    file->addAction(actions[ActNew]);
    file->addAction(actions[ActOpen]);
    file->addAction(actions[ActSave]);
    file->addAction(actions[ActSaveAs]);
    addToolBar(Qt::TopToolBarArea, file);

    QToolBar *tasks = new QToolBar(tr("Задачи"), this);
    tasks->setObjectName(QStringLiteral("taskToolBar"));
    tasks->addAction(actions[ActRead]);
    tasks->addAction(actions[ActWrite]);
    tasks->addAction(actions[ActFirmware]);
    addToolBar(Qt::TopToolBarArea, tasks);
    bars = {file, tasks};
}

void TK526::buildDocks()
{
    const Qt::DockWidgetAreas areas = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea
                                      | Qt::BottomDockWidgetArea;

    logDock = new QDockWidget(tr(" Отчет программы"), this);
    logDock->setObjectName(QStringLiteral("logDock"));
    logDock->setAllowedAreas(areas);
    logEdit = new CLogEdit(logDock);
    logEdit->setReadOnly(true);
    // Nobody can undo in a read-only view: its history would grow by every line.
    logEdit->setUndoRedoEnabled(false);
    logDock->setWidget(logEdit);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);

    // A message emitted in a worker thread is queued to the window's thread, so log() touches the
    // editor only from there. The connections come after logEdit is made, for log() drops a
    // message that finds no editor.
    connect(this, &TK526::mes, this, &TK526::log);
    connect(thr, &TDevThread::mes, this, &TK526::log);
    connect(net, &TThreadNet::mes, this, &TK526::log);
    connect(aud, &TThreadAud::mes, this, &TK526::log);

    devDock = new QDockWidget(tr(" Контроллер"), this);
    devDock->setObjectName(QStringLiteral("devDock"));
    devDock->setAllowedAreas(areas);
    addDockWidget(Qt::LeftDockWidgetArea, devDock);

    radDock = new QDockWidget(tr(" Радиостанции"), this);
    radDock->setObjectName(QStringLiteral("radDock"));
    radDock->setAllowedAreas(areas);
    addDockWidget(Qt::LeftDockWidgetArea, radDock);

    term = new WTerm(this, mdi, net, aud, &termBank, quint8(levels.level()));
    term->setObjectName(QStringLiteral("termDock"));
    term->setWindowTitle(tr(" Терминал"));
    term->setAllowedAreas(areas);
    connect(this, &TK526::setTermCh, term, &WTerm::Enable);
    addDockWidget(Qt::RightDockWidgetArea, term);

    // The position in this array is the index visibilityPanels() receives, so it must agree with
    // dock() and panelInfo.
    QDockWidget *docks[DockCount] = {logDock, devDock, radDock, term};
    for (int i = 0; i < DockCount; ++i) {
        visMapper->setMapping(docks[i], i);
        connect(docks[i], &QDockWidget::visibilityChanged, visMapper, qOverload<>(&QSignalMapper::map));
    }

    devTreeW = new CDevTree(devDock);
    devTreeW->setHeaderHidden(true);
    connect(devTreeW, &QTreeWidget::itemActivated, this, &TK526::openItem);
    devDock->setWidget(devTreeW);
    devTrees.resetDevTree(false);

    termTreeW = new CDevTree(radDock);
    termTreeW->setHeaderHidden(true);
    connect(termTreeW, &QTreeWidget::itemActivated, this, &TK526::openItem);
    radDock->setWidget(termTreeW);
}

// Only shows or hides the dock. The action's icon and tip follow in visibilityPanels() through
// visibilityChanged, so they also stay right when the dock is closed by its own button.
void TK526::showPanels(int i)
{
    QDockWidget *d = dock(i);
    if (!d)
        return;
    if (d->isVisible())
        d->hide();
    else
        d->show();
}

void TK526::visibilityPanels(int i)
{
    QDockWidget *d = dock(i);
    if (!d)
        return;
    const int acts[DockCount] = {ActLogPanel, ActDevPanel, ActRadPanel, ActTermPanel};
    QAction *a = actions[acts[i]];
    const PanelInfo &p = panelInfo[i];
    // The mapper passes on the index but not the signal's bool, so the dock is asked for its state
    // again.
    if (d->isVisible()) {
        if (i == DockDev || i == DockRad)
            shareLeftDocks();
        a->setIcon(image(p.shown));
        a->setStatusTip(tr("Скрыть панель ") + tr(p.words));
    } else {
        a->setIcon(image(p.hidden));
        a->setStatusTip(tr("Показать панель ") + tr(p.words));
    }
}

void TK526::shareLeftDocks()
{
    // The layout gives a dock shown for the first time beside another only
    // its least height: the first time both are in sight, whichever came
    // second, the two share the height; later his heights stay.
    if (leftDocksShared || !devDock->isVisible() || !radDock->isVisible() || devDock->isFloating()
        || radDock->isFloating() || dockWidgetArea(devDock) != dockWidgetArea(radDock)
        || tabifiedDockWidgets(devDock).contains(radDock))
        return;
    // Set only past all the tests: a call made while a dock is hidden, floating, tabbed or in
    // another area leaves the sharing to a later one.
    leftDocksShared = true;
    // For example, docks 480 and 120 pixels high both get 300.
    const int half = (devDock->height() + radDock->height()) / 2;
    resizeDocks({devDock, radDock}, {half, half}, Qt::Vertical);
}

void TK526::runDevMonitor(int i)
{
    if (i < 0 || i > 3)
        return;
    // The signal brings just the index, so the FIFO is asked whether it now runs, and the thread
    // starts or stops that monitor accordingly.
    thr->runMonitor(quint8(i), devBank.fifo(i)->IsRun());
}

void TK526::log(QString s)
{
    if (!logEdit)
        return;
    // The insertion goes through the editor's own cursor, moved to the start first; otherwise a
    // line would land wherever the user last clicked.
    QTextCursor cursor = logEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    logEdit->setTextCursor(cursor);
    logEdit->insertPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))
                             + QStringLiteral("-> ") + s + QLatin1Char('\n'));
    // Newest at the top: the oldest lines go from the bottom (the last
    // block is the empty one after the final newline).
    QTextDocument *doc = logEdit->document();
    // Each line ends in a newline, so n lines make n + 1 blocks, hence the + 1. Blocks are
    // counted, not messages: a text with a newline inside takes up two lines of the limit.
    while (doc->blockCount() > LogLinesMax + 1) {
        // With the blocks "c", "b", "a" and the empty one, the cursor starts at "a" and selects to
        // the document's end. Removing that takes "a" and its line break and leaves "c", "b" and
        // the empty block.
        QTextCursor oldest(doc->lastBlock().previous());
        oldest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
    }
}

void TK526::showStatus(const QString &text)
{
    statusBar()->showMessage(text, StatusMessageMs);
}

// The threads are asked to finish before the panel and the windows that work with them go. The
// waits block the interface until the network and link threads have ended.
void TK526::closeEvent(QCloseEvent *e)
{
    // The engine's isRunning(int) is about its channels; this is its thread.
    QThread *netThread = net;
    netThread->quit();
    if (netThread->isRunning())
        netThread->wait();
    aud->quit();
    thr->stop();
    if (thr->isRunning())
        thr->wait();
    WTerm *panel = term;
    // Cleared before the delete, so that a visibility signal sent while the panel goes makes
    // dock() return null instead of a half-destroyed widget.
    term = nullptr;
    delete panel;
    mdi->closeAllSubWindows();
    // The log is cut only after the windows have closed, so messages sent during their closing can
    // still reach it.
    disconnect(this, &TK526::mes, this, &TK526::log);
    disconnect(thr, &TDevThread::mes, this, &TK526::log);
    // Accepted even if a subwindow stayed open; the destructor that follows through
    // WA_DeleteOnClose deletes those left.
    e->accept();
}

// ---- The slots of the parts ----

void TK526::user() { levels.user(); }
void TK526::service() { levels.service(); }
void TK526::open() { docs.open(); }
void TK526::save() { docs.save(); }
void TK526::saveAs() { docs.saveAs(); }

void TK526::openRecentFile()
{
    // sender() is null when the slot is called directly rather than by a signal; nothing is opened
    // then.
    if (auto *a = qobject_cast<QAction *>(sender()))
        docs.openRecent(a->data().toString());
}

void TK526::create() { configs.create(); }
void TK526::shut() { configs.shut(); }

void TK526::openItem(QTreeWidgetItem *item, int column) { dispatch.openItem(item, column); }
void TK526::winOpen(int num) { dispatch.winOpen(num); }
void TK526::winClose(QString name, bool sts) { dispatch.winClose(name, sts); }

void TK526::conn(bool b)
{
    // Stored before the task items are rebuilt, so that whatever the rebuild asks of the window
    // already sees the new link state.
    connected = b;
    devTrees.buildTaskItems();
}
