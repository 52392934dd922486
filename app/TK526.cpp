#include "app/TK526.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalMapper>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>
#include <QTextCursor>
#include <QTime>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <cstring>

#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TDialogs.h"
#include "app/TUdevSource.h"
#include "app/TUsbNotifier.h"
#include "app/WService.h"
#include "link/TCrc16.h"
#include "link/TDevThread.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/WTerm.h"
#include "app/WDevNew.h"
#include "app/WInfo.h"
#include "app/TWinTable.h"
#include "link/WDevBoard.h"
#include "link/WDevTaskBoot.h"
#include "link/WDevTaskBrd.h"
#include "link/WDevTaskDsp.h"
#include "link/WDevTaskLoad.h"
#include "link/WDevTaskMcu.h"
#include "link/WDevTaskRead.h"
#include "standins/WAmp.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"
#include "standins/WCodec.h"
#include "standins/WDevDecoder.h"
#include "standins/WDevLtEncoder.h"
#include "standins/WDevLtRecoder.h"
#include "standins/WDevNetLt.h"
#include "standins/WDevNetLtMux.h"
#include "standins/WDevNetNt.h"
#include "standins/WDevNetNtArp.h"
#include "standins/WDevNetNtMux.h"
#include "standins/WDevNtEncoder.h"
#include "standins/WDevNtEncoderBack.h"
#include "standins/WDevNtRecoder.h"
#include "standins/WDevRadioLt.h"
#include "standins/WDevRadioNt.h"
#include "standins/WDevReportGeneral.h"
#include "standins/WDevReportNet.h"
#include "standins/WDevReportNetCh.h"
#include "standins/WDevReportPort.h"
#include "standins/WInput.h"
#include "standins/WMac.h"
#include "standins/WOscilloscope.h"
#include "standins/WOutput.h"
#include "standins/WPhy.h"
#include "terminal/engine/WTermNetCfg.h"
#include "terminal/engine/WTermNetReport.h"
#include "standins/WTrace.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"

namespace {

const int StatusMessageMs = 2000;

// Marks a sub-window whose close has been started, so it is closed once.
const char *const ClosingProperty = "k516Closing";

void startClose(QMdiSubWindow *w)
{
    w->setProperty(ClosingProperty, true);
    w->close();
}

// Set on a sub-window that wraps a plain widget (the register editors).
const char *const WrappedProperty = "k516Wrapped";

// The window a sub-window shows: the wrapped widget or the sub-window itself.
QWidget *windowOf(QMdiSubWindow *sub)
{
    return sub->property(WrappedProperty).toBool() && sub->widget() ? sub->widget() : sub;
}

// The operating system's device-change message (WM_DEVICECHANGE).
const quint32 WmDeviceChange = 0x0219;

QIcon image(const char *file)
{
    return QIcon(QStringLiteral(":/images/") + QLatin1String(file));
}

struct PanelInfo
{
    const char *shown;
    const char *hidden;
    const char *words;
};

// Icons and words of the four panel actions, by dock index.
const PanelInfo panelInfo[TK526::DockCount] = {
    {"log_del.png", "log_add.png", "отчета программы"},
    {"dev_del.png", "dev_add.png", "контроллера"},
    {"term_del.png", "term_add.png", "удаленных радиостанций"},
    {"rad_del.png", "rad_add.png", "терминала управления"},
};

} // namespace

TK526::TK526() : QMainWindow(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    mode = 1;
    crc = new TCrc16;

    thr = new TDevThread(&devBank);
    net = new TThreadNet(this, &termBank, this);
    aud = new TThreadAud(this, &termBank);

    connect(thr, &TDevThread::conn, this, &TK526::conn);
    connect(this, &TK526::setNetCfg, net, &TThreadNet::setCfg);
    connect(this, &TK526::setAudOutCfg, aud, &TThreadAud::setOutCfg);
    connect(this, &TK526::setAudInpCfg, aud, &TThreadAud::setInpCfg);

    mdi = new QMdiArea;
    mdi->setAttribute(Qt::WA_DeleteOnClose);
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);

    devFileClear(devFile);
    hdr.attach(reinterpret_cast<quint8 *>(&devFile) + TDevFile_IdentOffset);
    devFileClear(readFile);
    std::memset(&termFile, 0, sizeof termFile);
    termFile.kind = TDevFile_KindNone;

    winMapper = new QSignalMapper(this);
    panelMapper = new QSignalMapper(this);
    visMapper = new QSignalMapper(this);

    buildActions();
    buildMenus();
    buildToolBars();
    buildDocks();

    statusBar();

    connect(winMapper, &QSignalMapper::mappedInt, this, &TK526::winOpen);
    connect(panelMapper, &QSignalMapper::mappedInt, this, &TK526::showPanels);
    connect(visMapper, &QSignalMapper::mappedInt, this, &TK526::visibilityPanels);

    monMapper = new QSignalMapper(this);
    connect(monMapper, &QSignalMapper::mappedInt, this, &TK526::runDevMonitor);
    for (int i = 0; i < 4; ++i) {
        monMapper->setMapping(devBank.fifo(i), i);
        connect(devBank.fifo(i), &TFifo::EnableChange, monMapper, qOverload<>(&QSignalMapper::map));
    }

    winMap.insert(tr("Задачи - Прочитать"), winNumber(2, 1, 0));
    winMap.insert(tr("Задачи - Записать"), winNumber(0, 4, 0));
    winMap.insert(tr("О программе"), winNumber(2, 31, 0));

    setWindowTitle(tr("Vezevuve DI-516R"));
    setWindowIcon(image("chip.ico"));
    setMinimumSize(150, 200);
    resize(900, 600);

    thr->setMode(quint8(mode));
    thr->reqLink();

    setUsbSource(new TUdevSource);

    loadStartupConfig();
}

TK526::~TK526()
{
    // Children going away must not call back into a half-destroyed window.
    for (QSignalMapper *m : {winMapper, panelMapper, visMapper, monMapper})
        m->disconnect();
    if (thr)
        thr->disconnect(this);
    // The windows may hold the link; they go first, then the link itself.
    if (mdi)
        qDeleteAll(mdi->subWindowList());
    delete term;
    term = nullptr;
    // The engines hold the terminal FIFO bank, a member that goes before
    // the children would.
    delete net;
    net = nullptr;
    delete aud;
    aud = nullptr;
    if (thr) {
        thr->stop();
        thr->wait();
        delete thr;
    }
    delete crc;
}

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
    delete usb;
    usb = new TUsbNotifier(source, this);
    connect(usb, &TUsbNotifier::changed, this, &TK526::deviceChanged);
}

void TK526::deviceChanged()
{
    ++deviceCheckCount;
    thr->reqLink();
}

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
    const Def defs[ActionCount] = {
        {"&Создать", "page.png", QKeySequence::New, "Cоздать файл конфигурации устройства"},
        {"&Открыть", "open.png", QKeySequence::Open, "Открыть файл конфигурации устройства"},
        {"&Сохранить", "save.png", QKeySequence::Save, "Сохранить файл конфигурации устройства"},
        {"&Сохранить как", "save_as.png", QKeySequence::SaveAs, "Сохранить файл конфигурации устройства как..."},
        {"&Закрыть...", nullptr, QKeySequence::Close, "Закрыть файл конфигурации устройства"},
        {"&Прочитать", "db_read.png", -1, "Прочитать конфигурацию из устройства"},
        {"&Записать", "db_save.png", -1, "Записать конфигурацию в устройство"},
        {"&Загрузить ПО", "db_serv.png", -1, "Обновить программу устройства"},
        {"&Пользовательский", nullptr, -1, "Установить пользовательский режим"},
        {"&Сервис", "db_serv.png", -1, "Установить сервисный режим"},
        {"Закрыть", "win_closeAct.png", -1, "Закрыть активное окно"},
        {"Закрыть все", "win_closeAll.png", -1, "Закрыть все окна"},
        {"Разместить все", "win_tile.png", -1, "Разместить все окна"},
        {"Каскадом", "win_cascade.png", -1, "Расположить все окна каскадом"},
        {"&Отчет", "log_del.png", -1, "Скрыть панель отчета программы"},
        {"&Контроллер", "dev_del.png", -1, "Скрыть панель контроллера"},
        {"&Радиостанции", "term_del.png", -1, "Скрыть панель удаленных радиостанций"},
        {"&Терминал", "rad_del.png", -1, "Скрыть панель терминала управления"},
        {"&О программе", "info.png", -1, "Информация о версии программы"},
        {"&Выход", nullptr, QKeySequence::Quit, "Выйти из программы"},
    };
    for (int i = 0; i < ActionCount; ++i) {
        const Def &d = defs[i];
        QAction *a = d.icon ? new QAction(image(d.icon), tr(d.text), this) : new QAction(tr(d.text), this);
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
    connect(actions[ActTile], &QAction::triggered, mdi, &QMdiArea::tileSubWindows);
    connect(actions[ActCascade], &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);

    const int panels[DockCount] = {ActLogPanel, ActDevPanel, ActRadPanel, ActTermPanel};
    for (int i = 0; i < DockCount; ++i) {
        panelMapper->setMapping(actions[panels[i]], i);
        connect(actions[panels[i]], &QAction::triggered, panelMapper, qOverload<>(&QSignalMapper::map));
    }
    const struct { int act; int num; } numbered[] = {
        {ActRead, winNumber(2, 1, 0)},
        {ActWrite, winNumber(0, 4, 0)},
        {ActFirmware, winNumber(2, 2, 0)},
        {ActAbout, winNumber(2, 31, 0)},
    };
    for (const auto &n : numbered) {
        winMapper->setMapping(actions[n.act], n.num);
        connect(actions[n.act], &QAction::triggered, winMapper, qOverload<>(&QSignalMapper::map));
    }

    actions[ActSave]->setEnabled(false);
    actions[ActSaveAs]->setEnabled(false);
    actions[ActRead]->setEnabled(false);
    actions[ActWrite]->setEnabled(false);
    actions[ActFirmware]->setEnabled(false);
    actions[ActUser]->setCheckable(true);
    actions[ActUser]->setChecked(true);

    recentSep = new QAction(this);
    recentSep->setSeparator(true);
    for (QAction *&r : recentActs) {
        r = new QAction(this);
        r->setVisible(false);
        connect(r, &QAction::triggered, this, &TK526::openRecentFile);
    }
}

void TK526::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto add = [&](const char *title) {
        QMenu *m = bar->addMenu(tr(title));
        menus.append(m);
        return m;
    };
    QMenu *file = add("&Файл");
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
    fillRecentMenu();
    bar->addSeparator();

    QMenu *tasks = add("&Задачи");
    tasks->addAction(actions[ActRead]);
    tasks->addAction(actions[ActWrite]);
    tasks->addSeparator();
    tasks->addAction(actions[ActFirmware]);
    bar->addSeparator();

    QMenu *panels = add("&Панели");
    panels->addAction(actions[ActDevPanel]);
    panels->addAction(actions[ActTermPanel]);
    panels->addAction(actions[ActRadPanel]);
    panels->addAction(actions[ActLogPanel]);
    bar->addSeparator();

    QMenu *options = add("&Опции");
    options->addAction(actions[ActUser]);
    options->addAction(actions[ActService]);
    bar->addSeparator();

    QMenu *window = add("Окно");
    window->addAction(actions[ActCascade]);
    window->addAction(actions[ActTile]);
    window->addSeparator();
    window->addAction(actions[ActCloseWin]);
    window->addAction(actions[ActCloseAll]);
    bar->addSeparator();

    QMenu *help = add("&Справка");
    help->addAction(actions[ActAbout]);
}

void TK526::buildToolBars()
{
    QToolBar *file = new QToolBar(tr("Файл"), this);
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
    logDock->setWidget(logEdit);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);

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

    term = new WTerm(this, mdi, net, aud, &termBank, quint8(mode));
    term->setObjectName(QStringLiteral("termDock"));
    term->setWindowTitle(tr(" Терминал"));
    term->setAllowedAreas(areas);
    connect(this, &TK526::setTermCh, term, &WTerm::Enable);
    addDockWidget(Qt::RightDockWidgetArea, term);

    QDockWidget *docks[DockCount] = {logDock, devDock, radDock, term};
    for (int i = 0; i < DockCount; ++i) {
        visMapper->setMapping(docks[i], i);
        connect(docks[i], &QDockWidget::visibilityChanged, visMapper, qOverload<>(&QSignalMapper::map));
    }

    devTreeW = new CDevTree(devDock);
    devTreeW->setHeaderHidden(true);
    connect(devTreeW, &QTreeWidget::itemActivated, this, &TK526::openItem);
    devDock->setWidget(devTreeW);
    resetDevTree(false);

    termTreeW = new CDevTree(radDock);
    termTreeW->setHeaderHidden(true);
    connect(termTreeW, &QTreeWidget::itemActivated, this, &TK526::openItem);
    radDock->setWidget(termTreeW);
}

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
    if (d->isVisible()) {
        a->setIcon(image(p.shown));
        a->setStatusTip(tr("Скрыть панель ") + tr(p.words));
    } else {
        a->setIcon(image(p.hidden));
        a->setStatusTip(tr("Показать панель ") + tr(p.words));
    }
}

void TK526::runDevMonitor(int i)
{
    if (i < 0 || i > 3)
        return;
    thr->runMonitor(quint8(i), devBank.fifo(i)->IsRun());
}

void TK526::log(QString s)
{
    if (!logEdit)
        return;
    QTextCursor cursor = logEdit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    logEdit->setTextCursor(cursor);
    logEdit->insertPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))
                             + QStringLiteral("-> ") + s + QLatin1Char('\n'));
}

void TK526::statusMessage(const QString &text)
{
    statusBar()->showMessage(text, StatusMessageMs);
}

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
    term = nullptr;
    delete panel;
    mdi->closeAllSubWindows();
    disconnect(this, &TK526::mes, this, &TK526::log);
    disconnect(thr, &TDevThread::mes, this, &TK526::log);
    e->accept();
}

// ---- Device trees and window numbers ----

QTreeWidgetItem *TK526::addNode(QTreeWidget *tree, const QString &name, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setIcon(0, icon);
    tree->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *TK526::addNode(QTreeWidgetItem *parent, const QString &name, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setIcon(0, icon);
    parent->addChild(item);
    return item;
}

QTreeWidgetItem *TK526::addLeaf(QTreeWidgetItem *parent, QStringList &path, const QString &name,
                                const QIcon &icon, int kind, quint16 id, quint8 index)
{
    QTreeWidgetItem *item = addNode(parent, name, icon);
    path.append(QStringLiteral(" - ") + name);
    winMap.insert(path.join(QString()), winNumber(kind, id, index));
    path.removeLast();
    return item;
}

QTreeWidgetItem *TK526::addLeaf(QTreeWidget *tree, QStringList &path, const QString &name,
                                const QIcon &icon, int kind, quint16 id, quint8 index)
{
    QTreeWidgetItem *item = addNode(tree, name, icon);
    path.append(QStringLiteral(" - ") + name);
    winMap.insert(path.join(QString()), winNumber(kind, id, index));
    path.removeLast();
    return item;
}

// Closes and unregisters the window of item and of every item below it.
void TK526::clearItem(QTreeWidgetItem *item, QStringList &path)
{
    path.append(QStringLiteral(" - ") + item->text(0));
    const QString title = path.join(QString());
    if (winMap.contains(title)) {
        closeWindow(title);
        winMap.remove(title);
    }
    while (item->childCount() > 0) {
        QTreeWidgetItem *child = item->takeChild(0);
        clearItem(child, path);
        delete child;
    }
    path.removeLast();
}

void TK526::clearTree(CDevTree *tree)
{
    QStringList path{tree->parentWidget() ? tree->parentWidget()->windowTitle() : QString()};
    while (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *top = tree->takeTopLevelItem(0);
        clearItem(top, path);
        delete top;
    }
}

QMdiSubWindow *TK526::findWindow(const QString &title) const
{
    const QList<QMdiSubWindow *> list = mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *w : list)
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

void TK526::closeWindow(const QString &title)
{
    QMdiSubWindow *w = findWindow(title);
    if (!w || !winMap.contains(title))
        return;
    w->disconnect(this);
    windowOf(w)->disconnect(this);
    startClose(w);
}

void TK526::buildTaskItems()
{
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < devTreeW->topLevelItemCount(); ++i)
        if (devTreeW->topLevelItem(i)->text(0) == tr("Задачи")) {
            node = devTreeW->topLevelItem(i);
            break;
        }
    if (!node)
        return;
    QStringList path{devDock->windowTitle(), QStringLiteral(" - ") + node->text(0)};
    while (node->childCount() > 0) {
        QTreeWidgetItem *child = node->takeChild(0);
        winMap.remove(path.join(QString()) + QStringLiteral(" - ") + child->text(0));
        delete child;
    }

    const bool loaded = devLoaded();
    const bool fw = mode == 2 || mode == 9 || mode == 10;
    bool read = false, write = false, dsp = false, mcu = false, id = false;
    if (!connected) {
        dsp = fw;
    } else if (!loaded) {
        read = true;
        dsp = mcu = fw;
    } else {
        read = write = true;
        dsp = mcu = fw;
        id = mode == 3 || mode == 10;
    }
    if (read)
        addLeaf(node, path, tr("Прочитать"), image("db_read.png"), 2, 1, 0);
    if (write)
        addLeaf(node, path, tr("Записать"), image("db_save.png"), 0, 4, 0);
    if (dsp)
        addLeaf(node, path, tr("Загрузить DSP ПО"), image("db_serv.png"), 2, 2, 0);
    if (mcu)
        addLeaf(node, path, tr("Загрузить MCU ПО"), image("db_serv.png"), 2, 3, 0);
    if (id)
        addLeaf(node, path, tr("Загрузить ID"), image("db_serv.png"), 0, 5, 0);
    actions[ActRead]->setEnabled(read);
    actions[ActWrite]->setEnabled(write);
    actions[ActFirmware]->setEnabled(dsp);
}

void TK526::resetDevTree(bool show)
{
    clearTree(devTreeW);
    devDock->setWindowTitle(tr(" Контроллер"));
    addNode(devTreeW, tr("Задачи"), image("db_task.png"));
    buildTaskItems();
    devDock->setVisible(show);
}

void TK526::buildDevTree(bool show)
{
    if (!devLoaded())
        return;
    const int edition = hdr.edition();
    if (edition != 0 && edition != 1)
        return;
    clearTree(devTreeW);
    actions[ActSave]->setEnabled(true);
    actions[ActSaveAs]->setEnabled(true);
    if (edition == 1)
        buildNtTree();
    else
        buildLtTree();
    devDock->setVisible(show);
}

namespace {
// The report node of both trees.
const char *const ReportCaption = "Статистика";
} // namespace

// The channels, switch, driver and MAC below the network node of both trees.
void TK526::addNetChannels(QTreeWidgetItem *netNode, QStringList &path)
{
    for (int n = 1; n <= 8; ++n)
        addLeaf(netNode, path, tr("IP Канал ") + QString::number(n), image("net_channel.png"), 0, 7, quint8(n - 1));
    addLeaf(netNode, path, tr("Коммутатор"), image("mux.png"), 0, 8, 0);
    addLeaf(netNode, path, tr("Драйвер"), image("phy.png"), 0, 10, 0);
    if (mode == 10)
        addLeaf(netNode, path, tr("MAC"), image("link.png"), 0, 9, 0);
}

// The report windows, the same in both trees.
void TK526::addDecoders(QTreeWidgetItem *radio, QStringList &path, const QString &title)
{
    QTreeWidgetItem *dec = addNode(radio, title, image("decoder.png"));
    path.append(QStringLiteral(" - ") + dec->text(0));
    for (int n = 1; n <= 8; ++n)
        addLeaf(dec, path, tr("Канал ") + QString::number(n), image("decoder_ch.png"), 0, 19, quint8(n - 1));
    path.removeLast();
    addLeaf(radio, path, tr("Регистратор"), image("recorder_ctrl.png"), 0, 20, 0);
}

void TK526::addReportTree(QStringList &path)
{
    QTreeWidgetItem *rep = addNode(devTreeW, tr(ReportCaption), image("report.png"));
    path.append(QStringLiteral(" - ") + rep->text(0));
    addLeaf(rep, path, tr("Общая"), image("report.png"), 0, 21, 0);
    for (int n = 1; n <= 2; ++n)
        addLeaf(rep, path, tr("Радио ") + QString::number(n), image("report.png"), 0, 22, quint8(n - 1));
    addLeaf(rep, path, tr("Сеть"), image("report.png"), 0, 23, 0);
    for (int n = 1; n <= 8; ++n)
        addLeaf(rep, path, tr("IP Канал ") + QString::number(n), image("report.png"), 0, 24, quint8(n - 1));
    path.removeLast();
}

// The monitor node of both trees.
void TK526::addMonitorTree(QStringList &path)
{
    QTreeWidgetItem *mon = addNode(devTreeW, tr("Монитор"), image("monitor.png"));
    path.append(QStringLiteral(" - ") + mon->text(0));
    for (int n = 1; n <= 2; ++n) {
        addLeaf(mon, path, tr("Аудио вход ") + QString::number(n), image("channel.png"), 0, 25, quint8(n - 1));
        addLeaf(mon, path, tr("Аудио выход ") + QString::number(n), image("channel.png"), 0, 25, quint8(n + 1));
    }
    if (mode == 5 || mode == 10)
        addLeaf(mon, path, tr("Трассировка"), image("trace.png"), 0, 28, 0);
    path.removeLast();
}

void TK526::buildNtTree()
{
    const QString root = QStringLiteral(" K-516NT");
    devDock->setWindowTitle(root);
    QStringList path{root};
    auto enter = [&](QTreeWidgetItem *node) { path.append(QStringLiteral(" - ") + node->text(0)); };
    auto leave = [&]() { path.removeLast(); };

    addNode(devTreeW, tr("Задачи"), image("db_task.png"));
    buildTaskItems();

    QTreeWidgetItem *netNode = addNode(devTreeW, tr("Сеть"), image("net.png"));
    enter(netNode);
    if (mode == 10)
        addLeaf(netNode, path, QStringLiteral("ARP"), image("arp.png"), 0, 6, 0);
    addNetChannels(netNode, path);
    leave();

    QTreeWidgetItem *radio = addNode(devTreeW, tr("Радио"), image("radio.png"));
    enter(radio);
    if (mode == 10)
        addLeaf(radio, path, tr("Кодек"), image("codec.png"), 0, 11, 0);
    for (int n = 1; n <= 2; ++n) {
        QTreeWidgetItem *port = addNode(radio, tr("Радио ") + QString::number(n), image("radio.png"));
        enter(port);
        const quint8 i = quint8(n - 1);
        addLeaf(port, path, tr("Параметры"), image("radio_port.png"), 0, 12, i);
        addLeaf(port, path, tr("Вход приемника"), image("transmit.png"), 0, 13, i);
        addLeaf(port, path, tr("Кодер приемника"), image("encoder.png"), 0, 17, i);
        addLeaf(port, path, tr("Выход микрофона"), image("mic.png"), 0, 14, i);
        addLeaf(port, path, tr("Кодер микрофона"), image("encoder.png"), 0, 18, i);
        leave();
    }
    addDecoders(radio, path, tr("Декодеры микрофона"));
    leave();

    addReportTree(path);
    addMonitorTree(path);

    addLeaf(devTreeW, path, tr("Информация"), image("info.png"), 0, 31, 0);
    emit mes(tr("Загружена конфигурация контроллера K-516NT"));
}

void TK526::buildLtTree()
{
    const QString root = QStringLiteral(" K-516LT");
    devDock->setWindowTitle(root);
    QStringList path{root};
    auto enter = [&](QTreeWidgetItem *node) { path.append(QStringLiteral(" - ") + node->text(0)); };
    auto leave = [&]() { path.removeLast(); };

    addNode(devTreeW, tr("Задачи"), image("db_task.png"));
    buildTaskItems();

    QTreeWidgetItem *netNode = addNode(devTreeW, tr("Сеть"), image("net.png"));
    enter(netNode);
    addNetChannels(netNode, path);
    leave();

    QTreeWidgetItem *radio = addNode(devTreeW, tr("Радио"), image("radio.png"));
    enter(radio);
    if (mode == 10)
        addLeaf(radio, path, tr("Кодек"), image("codec.png"), 0, 11, 0);
    for (int n = 1; n <= 2; ++n) {
        QTreeWidgetItem *port = addNode(radio, tr("Радио ") + QString::number(n), image("radio.png"));
        enter(port);
        const quint8 i = quint8(n - 1);
        addLeaf(port, path, tr("Параметры"), image("radio_port.png"), 0, 12, i);
        addLeaf(port, path, tr("Вход микрофона"), image("mic.png"), 0, 13, i);
        addLeaf(port, path, tr("Кодер микрофона"), image("encoder.png"), 0, 17, i);
        addLeaf(port, path, tr("Выход приемника"), image("transmit.png"), 0, 14, i);
        if (n == 1) {
            addLeaf(port, path, tr("Усилитель НЧ"), image("sound.png"), 0, 15, 0);
            addLeaf(port, path, tr("Выход гарнитуры"), image("cast.png"), 0, 16, 0);
        }
        leave();
    }
    addDecoders(radio, path, tr("Декодеры приемника"));
    leave();

    addReportTree(path);
    addMonitorTree(path);

    addLeaf(devTreeW, path, tr("Информация"), image("info.png"), 0, 31, 0);
    emit mes(tr("Загружена конфигурация контроллера K-516LT"));
}

void TK526::resetTermTree(bool show)
{
    clearTree(termTreeW);
    radDock->setVisible(show);
}

void TK526::buildTermTree(bool show)
{
    if (!termLoaded())
        return;
    clearTree(termTreeW);
    actions[ActSave]->setEnabled(true);
    actions[ActSaveAs]->setEnabled(true);
    QStringList path{radDock->windowTitle()};
    auto enter = [&](QTreeWidgetItem *node) { path.append(QStringLiteral(" - ") + node->text(0)); };
    auto leave = [&]() { path.removeLast(); };

    QTreeWidgetItem *netNode = addNode(termTreeW, tr("Сеть"), image("net.png"));
    enter(netNode);
    for (int n = 1; n <= 8; ++n)
        addLeaf(netNode, path, tr("IP канал") + QLatin1Char(' ') + QString::number(n), image("net_channel.png"), 1, 7, quint8(n - 1));
    leave();
    addLeaf(termTreeW, path, tr("Аудио вход"), image("mic.png"), 1, 13, 0);
    QTreeWidgetItem *out = addNode(termTreeW, tr("Аудио выход"), image("sound.png"));
    enter(out);
    for (int n = 1; n <= 8; ++n)
        addLeaf(out, path, tr("Декодер ") + QString::number(n), image("decoder_ch.png"), 1, 14, quint8(n - 1));
    leave();
    QTreeWidgetItem *rep = addNode(termTreeW, tr(ReportCaption), image("report.png"));
    enter(rep);
    for (int n = 1; n <= 8; ++n)
        addLeaf(rep, path, tr("IP Канал ") + QString::number(n), image("decoder_ch.png"), 1, 23, quint8(n - 1));
    leave();
    QTreeWidgetItem *mon = addNode(termTreeW, tr("Монитор"), image("monitor.png"));
    path.append(QStringLiteral(" - ") + mon->text(0));
    addLeaf(mon, path, tr("Сигнал вход"), image("channel.png"), 1, 26, 0);
    for (int n = 1; n <= 8; ++n)
        addLeaf(mon, path, tr("Сигнал выход ") + QString::number(n), image("channel.png"), 1, 27, quint8(n - 1));
    if (mode == 5 || mode == 10) {
        addLeaf(mon, path, tr("Трассировка IP каналов"), image("trace.png"), 1, 29, 0);
        addLeaf(mon, path, tr("Трассировка радио"), image("trace.png"), 1, 30, 0);
    }
    leave();

    emit mes(tr("Загружена конфигурация терминала управления радиостанциями"));
    for (int ch = 0; ch < 8; ++ch) {
        emit setAudOutCfg(quint8(ch), termFile.out[ch]);
        emit setNetCfg(quint8(ch), termFile.net[ch]);
        emit setTermCh(quint8(ch), termFile.net[ch].flags & TTermNetCfg_Enabled);
    }
    emit setAudInpCfg(termFile.inp);
    radDock->setVisible(show);
}

// ---- Service levels ----

void TK526::setLevel(int level)
{
    if (level == mode)
        return;
    mode = level;
    actions[ActUser]->setChecked(level == 1);
    actions[ActService]->setChecked(level != 1);
    if (devLoaded())
        buildDevTree(true);
    thr->setMode(quint8(level));
    if (term)
        term->setMode(quint8(level));
    if (!devLoaded())
        resetDevTree(devDock->isVisible());
    else
        buildDevTree(devDock->isVisible());
    if (termLoaded())
        buildTermTree(radDock->isVisible());
    else
        resetTermTree(radDock->isVisible());
}

void TK526::user()
{
    if (mode == 1)
        actions[ActUser]->setChecked(true);
    else
        setLevel(1);
}

void TK526::service()
{
    auto *dialog = new WService(this);
    QPointer<WService> guard(dialog);
    // exec() of a delete-on-close dialog deletes it before returning: take the level on accept.
    int chosen = 0;
    connect(dialog, &QDialog::accepted, dialog, [&chosen, dialog] { chosen = dialog->level; });
    const int result = TDialogs::instance()->exec(dialog);
    if (guard) {
        chosen = guard->level;
        guard->deleteLater();
    }
    if (result == QDialog::Accepted && chosen >= 1 && chosen <= 10)
        setLevel(chosen);
}

void TK526::conn(bool b)
{
    connected = b;
    buildTaskItems();
}

// ---- Documents ----

void TK526::adoptDevImage(const quint8 *image)
{
    if (image != reinterpret_cast<const quint8 *>(&devFile))
        std::memcpy(&devFile, image, sizeof devFile);
    devFile.kind = TDevFile_KindController;
    buildDevTree(true);
}

void TK526::adoptTermImage(const quint8 *image)
{
    if (image != reinterpret_cast<const quint8 *>(&termFile))
        std::memcpy(&termFile, image, sizeof termFile);
    termFile.kind = TDevFile_KindTerminal;
    buildTermTree(true);
}

// ---- Configuration files ----

namespace {
// Kind words of the reader (Latin K and T) and of the writer (Cyrillic К and Т).
const char *const ReadWordDev = "контроллера K-516";
const char *const ReadWordTerm = "терминала T-526";
const char *const WriteWordDev = "контроллера К-516";
const char *const WriteWordTerm = "терминала Т-526";
// Largest file the reader takes in; anything longer is damaged for both kinds.
const qint64 ConfigFileMax = 4096;
} // namespace

QString TK526::devFileName() const
{
    return devFileObj ? devFileObj->fileName() : QString();
}

QString TK526::termFileName() const
{
    return termFileObj ? termFileObj->fileName() : QString();
}

bool TK526::readConfigFile(const QString &path)
{
    return readConfig(path, false);
}

bool TK526::readConfig(const QString &path, bool terminalOnly)
{
    TDialogs *dialogs = TDialogs::instance();
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + path + tr(" не удалось открыть."));
        delete file;
        return false;
    }
    const QByteArray data = file->read(ConfigFileMax + 1);
    file->close();
    const int n = data.size();
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData());
    if (n < 8 || n > ConfigFileMax
        || crc->crc16(bytes + 2, unsigned(n - 2)) != quint16(bytes[0] | bytes[1] << 8)) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + path + tr(" поврежден."));
        delete file;
        return false;
    }
    const quint32 kind = quint32(bytes[4]) | quint32(bytes[5]) << 8 | quint32(bytes[6]) << 16
                         | quint32(bytes[7]) << 24;
    const bool controller = kind == TDevFile_KindController;
    if ((!controller && kind != TDevFile_KindTerminal) || (controller && terminalOnly)) {
        dialogs->warning(this, windowTitle(),
                         tr("Файл ") + path + tr(" не соответствует поддерживаемым типам устройств."));
        delete file;
        return false;
    }
    const QString word = QString::fromUtf8(controller ? ReadWordDev : ReadWordTerm);
    const int expected = controller ? int(TDevFile_Size) : int(TTermFile_Size);
    if (n != expected) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + path + tr(" поврежден."));
        delete file;
        return false;
    }
    emit mes(tr("Открыт файл ") + word + QStringLiteral(": ") + path + QStringLiteral(" (")
             + QString::number(n) + tr(" байт)"));
    if (controller ? devLoaded() : termLoaded()) {
        const int answer = dialogs->question(this, windowTitle(),
                                             tr("Заменить текущую конфигурацию ") + word,
                                             {tr("&Да"), tr("&Нет")});
        if (answer != 0) {
            delete file;
            return false;
        }
        if (controller)
            closeDevConfig();
        else
            closeTermConfig();
    }
    if (controller) {
        delete devFileObj;
        devFileObj = file;
        std::memcpy(&devFile, bytes, TDevFile_Size);
        buildDevTree(true);
    } else {
        delete termFileObj;
        termFileObj = file;
        std::memcpy(&termFile, bytes, TTermFile_Size);
        buildTermTree(true);
    }
    return true;
}

void TK526::open()
{
    const QString name = TDialogs::instance()->openFileName(
        this, tr("Открыть файл"), QString(),
        tr("файл контроллера (*.kcd);;файл терминала (*.tcd);;Все файлы (*.*)"));
    if (!name.isEmpty())
        readConfigFile(name);
}

void TK526::openRecentFile()
{
    auto *a = qobject_cast<QAction *>(sender());
    if (!a)
        return;
    const QString path = a->data().toString();
    if (!path.isEmpty())
        readConfigFile(path);
}

void TK526::loadStartupConfig()
{
    const QString path = QDir::currentPath() + QStringLiteral("/Terminal.tcd");
    bool loaded = false;
    if (!QFileInfo::exists(path))
        emit mes(tr("Файл ") + path + tr(" не удалось открыть."));
    else
        loaded = readConfig(path, true);
    if (loaded) {
        devDock->hide();
        logDock->hide();
        term->show();
        buildTermTree(false);
    } else {
        devDock->show();
        radDock->hide();
        term->hide();
    }
    for (int i : {1, 2, 3, 0})
        visibilityPanels(i);
}

void TK526::save()
{
    if (devLoaded() && termLoaded()) {
        const int answer = TDialogs::instance()->question(
            this, windowTitle(), tr("Сохранить конфигурацию ?"),
            {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
        if (answer == 0)
            writeDevFile();
        else if (answer == 1)
            writeTermFile();
    } else if (devLoaded()) {
        writeDevFile();
    } else if (termLoaded()) {
        writeTermFile();
    }
}

void TK526::saveAs()
{
    TDialogs *dialogs = TDialogs::instance();
    QString proposal, filter;
    if (devLoaded() && termLoaded()) {
        filter = tr("файл контроллера (*.kcd);;файл терминала (*.tcd)");
    } else if (devLoaded()) {
        const quint8 *img = reinterpret_cast<const quint8 *>(&devFile);
        proposal = QLatin1String((img[TDevFile_IdentOffset] & 1) ? "K516NT-" : "K516LT-")
                   + QString::number(devFile.board.serial);
        filter = tr("файл контроллера (*.kcd)");
    } else if (termLoaded()) {
        proposal = QStringLiteral("Terminal");
        filter = tr("файл терминала (*.tcd)");
    } else {
        return;
    }
    const QString name = dialogs->saveFileName(this, tr("Coхранить файл"), proposal, filter);
    if (name.isEmpty())
        return;
    int target;   // 0 controller, 1 terminal, 2 nothing
    if (name.endsWith(QLatin1String(".kcd")))
        target = 0;
    else if (name.endsWith(QLatin1String(".tcd")))
        target = 1;
    else if (devLoaded() && termLoaded())
        target = dialogs->question(this, windowTitle(), tr("Сохранить конфигурацию ?"),
                                   {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
    else
        target = devLoaded() ? 0 : 1;
    if (target != 0 && target != 1)
        return;
    // A kind that is not loaded is never written.
    if ((target == 0 && !devLoaded()) || (target == 1 && !termLoaded())) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + name + tr(" не удалось записать."));
        return;
    }
    QFile *&obj = target == 0 ? devFileObj : termFileObj;
    delete obj;
    obj = new QFile(name);
    writeImage(target == 0);
}

void TK526::writeDevFile()
{
    writeImage(true);
}

void TK526::writeTermFile()
{
    writeImage(false);
}

void TK526::writeImage(bool controller)
{
    TDialogs *dialogs = TDialogs::instance();
    if (controller ? !devLoaded() : !termLoaded())
        return;
    QFile *&obj = controller ? devFileObj : termFileObj;
    if (!obj) {
        const QString name = dialogs->saveFileName(
            this, tr("Сохранить файл"), QString(),
            controller ? tr("файл контроллера (*.kcd);;") : tr("файл терминала (*.tcd);;"));
        if (name.isEmpty())
            return;
        obj = new QFile(name);
    }
    const QString name = obj->fileName();
    quint8 *img = controller ? reinterpret_cast<quint8 *>(&devFile) : reinterpret_cast<quint8 *>(&termFile);
    const int size = controller ? int(TDevFile_Size) : int(TTermFile_Size);
    // Written beside the old file and renamed over it only when complete.
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly)) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + name + tr(" не удалось открыть."));
        return;
    }
    const quint16 sum = crc->crc16(img + 2, unsigned(size - 2));
    img[0] = quint8(sum);
    img[1] = quint8(sum >> 8);
    const bool written = out.write(reinterpret_cast<const char *>(img), size) == size;
    if (!written || !out.commit()) {
        out.cancelWriting();
        dialogs->warning(this, windowTitle(), tr("Файл ") + name + tr(" не удалось записать."));
        return;
    }
    addRecentFile(name);
    const QString word = tr(controller ? WriteWordDev : WriteWordTerm);
    statusMessage(tr("Файл ") + word + tr(" сохранен"));
    emit mes(tr("Конфигурация ") + word + QStringLiteral("(") + QString::number(size) + tr(" байт)")
             + tr(" записана в файл: ") + name);
}

// ---- Closed configurations ----

void TK526::shut()
{
    const int answer = TDialogs::instance()->question(
        this, windowTitle(), tr("Удалить конфигурацию ?"),
        {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
    if (answer == 0)
        closeDevConfig();
    else if (answer == 1)
        closeTermConfig();
}

void TK526::closeDevConfig()
{
    if (devLoaded())
        devFileClear(devFile);
    delete devFileObj;
    devFileObj = nullptr;
    clearTree(devTreeW);
    resetDevTree(devDock->isVisible());
    if (!termLoaded()) {
        actions[ActSave]->setEnabled(false);
        actions[ActSaveAs]->setEnabled(false);
    }
}

void TK526::closeTermConfig()
{
    if (termLoaded()) {
        std::memset(&termFile, 0, sizeof termFile);
        termFile.kind = TDevFile_KindNone;
    }
    delete termFileObj;
    termFileObj = nullptr;
    clearTree(termTreeW);
    resetTermTree(radDock->isVisible());
    if (!devLoaded()) {
        actions[ActSave]->setEnabled(false);
        actions[ActSaveAs]->setEnabled(false);
    }
}

// ---- Recent files ----

namespace {
const char *const RecentKey = "recentFileList";
} // namespace

QString TK526::fileNameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

void TK526::addRecentFile(const QString &path)
{
    setWindowFilePath(path);
    QSettings settings;
    QStringList files = settings.value(QLatin1String(RecentKey)).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > RecentMax)
        files.removeLast();
    settings.setValue(QLatin1String(RecentKey), files);
    fillRecentMenu();
}

void TK526::fillRecentMenu()
{
    const QStringList files = QSettings().value(QLatin1String(RecentKey)).toStringList();
    const int n = qMin(files.size(), int(RecentMax));
    for (int i = 0; i < n; ++i) {
        recentActs[i]->setText(tr("&%1 %2").arg(i + 1).arg(fileNameOnly(files.at(i))));
        recentActs[i]->setData(files.at(i));
        recentActs[i]->setVisible(true);
    }
    for (int i = n; i < RecentMax; ++i)
        recentActs[i]->setVisible(false);
    recentSep->setVisible(n > 0);
}

// ---- Window dispatch ----

void TK526::openItem(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    QStringList parts;
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        parts.prepend(QStringLiteral(" - ") + i->text(0));
    QTreeWidget *tree = item->treeWidget();
    if (tree == devTreeW)
        parts.prepend(devDock->windowTitle());
    else if (tree == termTreeW)
        parts.prepend(radDock->windowTitle());
    const QString title = parts.join(QString());
    if (winMap.contains(title))
        winOpen(winMap.value(title));
}

void TK526::winOpen(int num)
{
    QString title;
    for (auto it = winMap.cbegin(); it != winMap.cend(); ++it)
        if (it.value() == num) {
            title = it.key();
            break;
        }
    if (QMdiSubWindow *open = findWindow(title)) {
        mdi->setActiveSubWindow(open);
        return;
    }
    const int kind = (num >> 24) & 0xFF;
    const quint16 id = quint16((num >> 8) & 0xFFFF);
    const quint8 index = quint8(num & 0xFF);
    QWidget *w = nullptr;
    if (kind == 0) {
        const int edition = hdr.edition();
        if (edition == 1)
            w = openNtWindow(id, index);
        else if (edition == 0)
            w = openLtWindow(id, index);
    } else if (kind == 1) {
        w = openTermWindow(id, index);
    } else if (kind == 2) {
        w = openTaskWindow(id);
    }
    if (!w)
        return;
    connect(w, SIGNAL(reqClose(QString,bool)), this, SLOT(winClose(QString,bool)));
    w->setWindowTitle(title);
    // Configured through the sub-window addSubWindow returns: the active one
    // is null whenever the application is not active.
    QMdiSubWindow *sub = mdi->addSubWindow(w);
    sub->setProperty(WrappedProperty, sub != w);
    sub->setWindowTitle(title);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    sub->adjustSize();
    thr->reqConn();
}

void TK526::winClose(QString name, bool sts)
{
    QPointer<QMdiSubWindow> sub = findWindow(name);
    if (!sub || !winMap.contains(name))
        return;
    const int num = winMap.value(name);
    QWidget *w = windowOf(sub);
    sub->disconnect(this);
    w->disconnect(this);
    const int kind = (num >> 24) & 0xFF;
    const quint16 id = quint16((num >> 8) & 0xFFFF);
    const quint8 index = quint8(num & 0xFF);
    if (kind == 1) {
        closeTermWindow(id, index, sts);
    } else if (kind == 0) {
        const int edition = hdr.edition();
        if (edition == 1)
            closeNtWindow(w, id, sts);
        else if (edition == 0)
            closeLtWindow(w, id, sts);
        else
            return;
    } else if (kind == 2) {
        closeTaskWindow(id, sts);
    }
    // The handler may have closed it already (a tree rebuild): once only.
    if (sub && !sub->property(ClosingProperty).toBool())
        startClose(sub);
}

void TK526::closeNtWindow(QWidget *window, quint16 id, bool sts)
{
    closeControllerWindow(window, id, sts);
}

void TK526::closeLtWindow(QWidget *window, quint16 id, bool sts)
{
    closeControllerWindow(window, id, sts);
}

void TK526::closeControllerWindow(QWidget *window, quint16 id, bool sts)
{
    switch (id) {
    case 4:
        if (sts)
            statusMessage(tr("Записана конфигурация"));
        break;
    case 5:
        if (sts)
            statusMessage(tr("Загружено ID контроллера"));
        break;
    case 22:
    case 23:
    case 24:
        QObject::disconnect(window, nullptr, thr, nullptr);
        QObject::disconnect(thr, nullptr, window, nullptr);
        break;
    case 28:
        if (auto *t = qobject_cast<WTrace *>(window)) {
            disconnect(t, &WTrace::setChs, thr, &TDevThread::traceChs);
            disconnect(thr, &TDevThread::conn, t, &WTrace::setRdy);
        }
        break;
    default:
        break;
    }
}

void TK526::closeTermWindow(quint16 id, quint8 index, bool sts)
{
    if (!sts)
        return;
    switch (id) {
    case 7:
        if (index < 8) {
            emit setNetCfg(index, termFile.net[index]);
            emit setTermCh(index, termFile.net[index].flags & TTermNetCfg_Enabled);
        }
        break;
    case 13:
        emit setAudInpCfg(termFile.inp);
        break;
    case 14:
        if (index < 8)
            emit setAudOutCfg(index, termFile.out[index]);
        break;
    default:
        break;
    }
}

void TK526::closeTaskWindow(quint16 id, bool sts)
{
    switch (id) {
    case 1:
        closeWinTskRd(sts);
        break;
    case 2:
        if (sts)
            statusMessage(tr("Загружено ПО DSP процессора"));
        break;
    case 3:
        if (sts)
            statusMessage(tr("Загружено ПО MCU процессора"));
        break;
    default:
        break;
    }
}

void TK526::closeWinTskRd(bool sts)
{
    if (!sts)
        return;
    statusMessage(tr("Прочитана конфигурация"));
    if (devLoaded()) {
        const int answer = TDialogs::instance()->question(
            this, windowTitle(), tr("Заменить текущую конфигурацию контроллера"), {tr("&Да"), tr("&Нет")});
        if (answer != 0)
            return;
        closeDevConfig();
    }
    adoptDevImage(reinterpret_cast<const quint8 *>(&readFile));
}

QWidget *TK526::openNtWindow(quint16 id, quint8 index)
{
    return openControllerWindow(true, id, index);
}

QWidget *TK526::openLtWindow(quint16 id, quint8 index)
{
    return openControllerWindow(false, id, index);
}

QWidget *TK526::openControllerWindow(bool nt, quint16 id, quint8 index)
{
    TWinPart p;
    if (!TWinTable::controller(nt, id, index, &p))
        return nullptr;
    quint8 *img = reinterpret_cast<quint8 *>(&devFile);
    quint8 *rec = p.offset >= 0 ? img + p.offset : nullptr;
    quint8 *rec2 = p.offset2 >= 0 ? img + p.offset2 : nullptr;
    TFifo *fifo = p.fifo >= 0 ? devBank.fifo(p.fifo) : nullptr;
    const quint8 idx = quint8(p.index);
    const int level = mode;
    switch (id) {
    case 4: return new WDevTaskLoad(this, thr, &devFile);
    case 5: return new WDevTaskBrd(this, thr, rec, TDevBoardId_Size);
    case 6: return new WDevNetNtArp(this, rec, level);
    case 7:
        if (nt)
            return new WDevNetNt(this, rec, idx, level);
        return new WDevNetLt(this, rec, idx, level);
    case 8:
        if (nt)
            return new WDevNetNtMux(this, rec, level);
        return new WDevNetLtMux(this, reinterpret_cast<quint16 *>(rec), level);
    case 9: return new WMac(thr, &hdr, rec, level, connected);
    case 10: return new WPhy(thr, &hdr, rec, level, connected);
    case 11: return new WCodec(rec, level);
    case 12:
        if (nt)
            return new WDevRadioNt(this, rec, idx, quint8(level));
        return new WDevRadioLt(this, rec, idx, quint8(level));
    case 13: return new WInput(thr, &hdr, rec, idx, level, connected);
    case 14:
    case 16: return new WOutput(thr, &hdr, rec, idx, level, connected);
    case 15: return new WAmp(thr, rec, level, connected);
    case 17:
        if (nt)
            return new WDevNtEncoder(this, thr, rec, idx, level);
        return new WDevLtEncoder(this, thr, rec, idx, level);
    case 18: return new WDevNtEncoderBack(this, thr, rec, idx, level);
    case 19: return new WDevDecoder(this, thr, rec, idx, level);
    case 20:
        if (nt)
            return new WDevNtRecoder(this, rec, rec2, quint8(level));
        return new WDevLtRecoder(this, rec, rec2, quint8(level));
    case 21: {
        auto *w = new WDevReportGeneral(this, fifo, level);
        connect(w, &WDevReportGeneral::rstReport, thr, &TDevThread::rstReportGeneral);
        connect(w, &WDevReportGeneral::reqReport, thr, &TDevThread::reqReportGeneral);
        connect(thr, &TDevThread::conn, w, &WDevReportGeneral::setRdy);
        return w;
    }
    case 22: {
        auto *w = new WDevReportPort(this, fifo, idx, level);
        connect(w, &WDevReportPort::rstReport, thr, &TDevThread::rstReportPort);
        connect(w, &WDevReportPort::reqReport, thr, &TDevThread::reqReportPort);
        connect(thr, &TDevThread::conn, w, &WDevReportPort::setRdy);
        return w;
    }
    case 23: {
        auto *w = new WDevReportNet(this, fifo, level);
        connect(w, &WDevReportNet::rstReport, thr, &TDevThread::rstReportNet);
        connect(w, &WDevReportNet::reqReport, thr, &TDevThread::reqReportNet);
        connect(thr, &TDevThread::conn, w, &WDevReportNet::setRdy);
        return w;
    }
    case 24: {
        auto *w = new WDevReportNetCh(this, fifo, idx, level);
        connect(w, &WDevReportNetCh::rstReport, thr, &TDevThread::rstReportNetCh);
        connect(w, &WDevReportNetCh::reqReport, thr, &TDevThread::reqReportNetCh);
        connect(thr, &TDevThread::conn, w, &WDevReportNetCh::setRdy);
        return w;
    }
    case 25: {
        auto *w = new WOscilloscope(this, fifo, 2, connected);
        connect(thr, &TDevThread::conn, w, &WOscilloscope::setRdy);
        return w;
    }
    case 28: {
        auto *w = new WTrace(this, fifo);
        connect(w, &WTrace::setChs, thr, &TDevThread::traceChs);
        connect(thr, &TDevThread::conn, w, &WTrace::setRdy);
        return w;
    }
    case 31: return new WDevBoard(this, &hdr, rec, quint8(level));
    default: return nullptr;
    }
}

QWidget *TK526::openTermWindow(quint16 id, quint8 index)
{
    const quint8 level = quint8(mode);
    switch (id) {
    case 7:
        return index < 8 ? new WTermNetCfg(this, &termFile.net[index], index, level) : nullptr;
    case 13:
        return index == 0 ? new WAudInp(this, &termFile.inp, level) : nullptr;
    case 14:
        return index < 8 ? new WAudOut(this, &termFile.out[index], level) : nullptr;
    case 23: {
        if (index >= 8)
            return nullptr;
        auto *w = new WTermNetReport(this, termBank.fifo(TTermFifoBank::netReport(index)),
                                     termBank.fifo(TTermFifoBank::audReport(index)), index, mode);
        connect(w, &WTermNetReport::rstReport, net, &TThreadNet::rstRep);
        connect(w, &WTermNetReport::reqReport, net, &TThreadNet::reqRep);
        connect(w, &WTermNetReport::rstReport, aud, &TThreadAud::rstRep);
        connect(w, &WTermNetReport::reqReport, aud, &TThreadAud::reqRep);
        return w;
    }
    case 26:
        return index == 0 ? new WOscilloscope(this, termBank.fifo(TTermFifoBank::Mic), 1, true) : nullptr;
    case 27:
        return index < 8 ? new WOscilloscope(this, termBank.fifo(TTermFifoBank::outCopy(index)), 1, true) : nullptr;
    case 29:
        return index == 0 ? new WTraceNet(this, net) : nullptr;
    case 30:
        return index == 0 ? new WTraceRad(this, net) : nullptr;
    default:
        return nullptr;
    }
}

QWidget *TK526::openTaskWindow(quint16 id)
{
    switch (id) {
    case 1: return new WDevTaskRead(this, thr, &readFile);
    case 2: return openWinTskDsp();
    case 3: return openWinTskMcu();
    case 31: return new WInfo(this, 4, 3, 0);
    default: return nullptr;
    }
}

bool TK526::readFirmware(const QString &filter, QByteArray *image)
{
    TDialogs *dialogs = TDialogs::instance();
    const QString name = dialogs->openFileName(this, QStringLiteral("Открыть файл"), QString(), filter);
    if (name.isEmpty())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + name + tr(" не удалось открыть."));
        return false;
    }
    const qint64 size = file.size();
    *image = file.readAll();
    file.close();
    if (image->size() != size) {
        dialogs->warning(this, windowTitle(), tr("Файл ") + name + tr(" не удалось прочитать."));
        image->clear();
        return false;
    }
    return true;
}

QWidget *TK526::openWinTskDsp()
{
    QByteArray image;
    if (!readFirmware(tr("ПО DSP контроллера (*.rom);;Все файлы (*.*)"), &image))
        return nullptr;
    // The link copies the request data: the buffer goes with this function.
    if (connected)
        return new WDevTaskDsp(this, thr, image.constData(), image.size());
    return new WDevTaskBoot(this, thr, image.constData(), image.size());
}

QWidget *TK526::openWinTskMcu()
{
    QByteArray image;
    if (!readFirmware(tr("ПО MCU контроллера (*.bin);;Все файлы (*.*)"), &image))
        return nullptr;
    if (!connected)
        return nullptr;
    return new WDevTaskMcu(this, thr, image.constData(), image.size());
}

// ---- New configurations ----

void TK526::create()
{
    TDialogs *dialogs = TDialogs::instance();
    const int answer = dialogs->question(this, windowTitle(), tr("Создать новую конфигурацию ?"),
                                         {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
    if (answer == 0) {
        auto *dialog = new WDevNew(this);
        QPointer<WDevNew> guard(dialog);
        // exec() of a delete-on-close dialog deletes it before returning: take the model on accept.
        quint16 model = 0;
        connect(dialog, &QDialog::accepted, dialog, [&model, dialog] { model = dialog->model; });
        const int result = dialogs->exec(dialog);
        if (guard) {
            model = guard->model;
            guard->deleteLater();
        }
        if (result == QDialog::Accepted)
            newDevConfig(model & 1);
    } else if (answer == 1) {
        newTermConfig();
    }
}

void TK526::newDevConfig(bool nt)
{
    if (devLoaded())
        closeDevConfig();
    devFile.kind = TDevFile_KindController;
    hdr.setDefault(nt);
    quint8 *img = reinterpret_cast<quint8 *>(&devFile);
    // Record i of a payload region of this edition.
    auto at = [img, nt](TDevRegion region, int i) {
        const TDevRegionInfo r = devRegion(region, nt);
        return img + r.offset + r.size * i;
    };
    // Each settings window built with level 0 writes its defaults and closes.
    auto defaults = [](QWidget *w) { delete w; };
    defaults(new WCodec(at(TDevRegion::Codec, 0), 0));
    for (quint8 n = 0; n < 2; ++n) {
        if (nt)
            defaults(new WDevRadioNt(this, at(TDevRegion::RadioPorts, n), n, 0));
        else
            defaults(new WDevRadioLt(this, at(TDevRegion::RadioPorts, n), n, 0));
        defaults(new WInput(thr, &hdr, at(TDevRegion::Inputs, n), n, 0, false));
        if (nt) {
            defaults(new WDevNtEncoder(this, thr, at(TDevRegion::Encoders, n), n, 0));
            defaults(new WDevNtEncoderBack(this, thr, at(TDevRegion::BackEncoders, n), n, 0));
        } else {
            defaults(new WDevLtEncoder(this, thr, at(TDevRegion::Encoders, n), n, 0));
        }
    }
    for (quint8 i = 0; i < 6; ++i)
        defaults(new WOutput(thr, &hdr, at(TDevRegion::Outputs, i), i, 0, false));
    for (quint8 i = 0; i < 8; ++i) {
        defaults(new WDevDecoder(this, thr, at(TDevRegion::Decoders, i), i, 0));
        if (nt)
            defaults(new WDevNetNt(this, at(TDevRegion::NetChannels, i), i, 0));
        else
            defaults(new WDevNetLt(this, at(TDevRegion::NetChannels, i), i, 0));
    }
    if (nt) {
        defaults(new WDevNetNtArp(this, at(TDevRegion::Arp, 0), 0));
        defaults(new WDevNetNtMux(this, at(TDevRegion::NetChannels, 0), 0));
    } else {
        defaults(new WDevNetLtMux(this, reinterpret_cast<quint16 *>(at(TDevRegion::NetChannels, 0)), 0));
    }
    defaults(new WMac(thr, &hdr, at(TDevRegion::Mac, 0), 0, false));
    defaults(new WPhy(thr, &hdr, at(TDevRegion::Phy, 0), 0, false));
    // The recorder window also edits output record 4.
    if (nt) {
        defaults(new WDevNtRecoder(this, at(TDevRegion::Recoder, 0), at(TDevRegion::Outputs, 4), 0));
    } else {
        defaults(new WAmp(thr, at(TDevRegion::Amp, 0), 0, false));
        defaults(new WDevLtRecoder(this, at(TDevRegion::Recoder, 0), at(TDevRegion::Outputs, 4), 0));
    }
    defaults(new WDevBoard(this, &hdr, img + TDevFile_BoardOffset, 0));
    emit mes(nt ? tr("Создана новая конфигурация контроллера K-516NT")
                : tr("Создана новая конфигурация контроллера K-516LT"));
    buildDevTree(true);
}

void TK526::newTermConfig()
{
    if (termLoaded())
        closeTermConfig();
    termFile.kind = TDevFile_KindTerminal;
    termFile.tag[0] = 0x30;
    termFile.tag[1] = 0x04;
    for (quint8 i = 0; i < 8; ++i) {
        delete new WTermNetCfg(this, &termFile.net[i], i, 0);
        emit setNetCfg(i, termFile.net[i]);
        delete new WAudOut(this, &termFile.out[i], 0);
        emit setAudOutCfg(i, termFile.out[i]);
    }
    delete new WAudInp(this, &termFile.inp, 0);
    emit setAudInpCfg(termFile.inp);
    emit mes(tr("Создана новая конфигурация терминала управления радиостанциями"));
    buildTermTree(true);
}
