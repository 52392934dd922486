#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include "app/TDevTrees.h"
#include "app/TDispatch.h"
#include "app/TDocuments.h"
#include "app/TEngineFeed.h"
#include "app/TNewConfig.h"
#include "app/TServiceLevel.h"
#include "app/TWinRegistry.h"
#include "link/TDevFifoBank.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TTermNetCfg.h"

class CDevTree;
class CLogEdit;
class QDockWidget;
class QMdiArea;
class QSignalMapper;
class QToolBar;
class QTreeWidgetItem;
class TDevThread;
class TMdiTiler;
class TThreadAud;
class TThreadNet;
class TUsbEventSource;
class TUsbNotifier;
class WTerm;

// The main window: configurator of K-516 controllers and dispatcher
// terminal. The frame (actions, menus, tool bars, docks, log, MDI area, USB
// notifications) with the USB link, the terminal engines and their FIFO
// banks; the documents, trees, levels, dispatch and new configurations each
// live in their own class, which owns its state.
class TK526 : public QMainWindow
{
    Q_OBJECT
public:
    TK526();
    ~TK526() override;

    // The twenty actions, in declared order.
    enum Action {
        ActNew, ActOpen, ActSave, ActSaveAs, ActShut, ActRead, ActWrite, ActFirmware,
        ActUser, ActService, ActCloseWin, ActCloseAll, ActTile, ActCascade,
        ActLogPanel, ActDevPanel, ActRadPanel, ActTermPanel, ActAbout, ActExit,
        ActionCount
    };
    enum Dock { DockLog, DockDev, DockRad, DockTerm, DockCount };
    enum { RecentMax = 5 };
    // Lines the log keeps, the newest.
    enum { LogLinesMax = 10000 };

    QAction *action(int a) const { return actions[a]; }
    QAction *recentAction(int i) const { return recentActs[i]; }
    QAction *recentSeparator() const { return recentSep; }
    QDockWidget *dock(int i) const;
    QMdiArea *mdiArea() const { return mdi; }
    CLogEdit *logView() const { return logEdit; }
    CDevTree *devTree() const { return devTreeW; }
    CDevTree *termTree() const { return termTreeW; }
    QList<QMenu *> menuList() const { return menus; }
    QList<QToolBar *> toolBars() const { return bars; }
    WTerm *termPanel() const { return term; }
    TDevThread *link() const { return thr; }
    TThreadNet *netEngine() const { return net; }
    TThreadAud *audEngine() const { return aud; }
    TDevFifoBank &devFifos() { return devBank; }
    TTermFifoBank &termFifos() { return termBank; }
    bool linkUp() const { return connected; }

    // The parts.
    TWinRegistry &windows() { return registry; }
    const TWinRegistry &windows() const { return registry; }
    TDocuments &documents() { return docs; }
    const TDocuments &documents() const { return docs; }
    TServiceLevel &serviceLevel() { return levels; }
    const TServiceLevel &serviceLevel() const { return levels; }
    TNewConfig &newConfig() { return configs; }
    TDispatch &dispatcher() { return dispatch; }

    // Link checks posted for device-change notifications so far.
    int deviceChecks() const { return deviceCheckCount; }
    // Replaces the USB event source (tests); takes ownership.
    void setUsbSource(TUsbEventSource *source);
    // Whether a native message of the given type and number is a device change.
    static bool isDeviceChangeMessage(const QByteArray &eventType, quint32 message);

    // A status bar message for the usual time.
    void showStatus(const QString &text);

public slots:
    void winOpen(int num);
    void winClose(QString name, bool sts);
    void create();
    void open();
    void save();
    void saveAs();
    void openRecentFile();
    void shut();
    void showPanels(int i);
    void visibilityPanels(int i);
    void runDevMonitor(int i);
    void user();
    void service();
    void openItem(QTreeWidgetItem *item, int column);
    void log(QString s);
    void conn(bool b);

signals:
    void mes(QString s);
    void setNetCfg(quint8 num, TTermNetCfg cfg);
    void setAudOutCfg(quint8 num, TAudOutCfg cfg);
    void setAudInpCfg(TAudInpCfg cfg);
    void setTermCh(quint8 num, bool en);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildDocks();
    void shareLeftDocks();
    void deviceChanged();

    // Made before the parts: the title registry finds its windows there.
    QMdiArea *mdi;
    TMdiTiler *tiler = nullptr;
    // The parts hold references to each other, used only once all are made.
    TWinRegistry registry;
    TDocuments docs;
    TServiceLevel levels;
    TDevTrees devTrees;
    TEngineFeed feed;
    TNewConfig configs;
    TDispatch dispatch;

    QDockWidget *logDock = nullptr;
    QDockWidget *devDock = nullptr;
    QDockWidget *radDock = nullptr;
    WTerm *term = nullptr;
    CLogEdit *logEdit = nullptr;
    CDevTree *devTreeW = nullptr;
    CDevTree *termTreeW = nullptr;
    QList<QMenu *> menus;
    QList<QToolBar *> bars;
    QAction *actions[ActionCount] = {};
    QAction *recentSep = nullptr;
    QAction *recentActs[RecentMax] = {};
    TDevThread *thr = nullptr;
    TThreadNet *net = nullptr;
    TThreadAud *aud = nullptr;
    bool connected = false;
    bool leftDocksShared = false;
    QSignalMapper *winMapper = nullptr;
    QSignalMapper *panelMapper = nullptr;
    QSignalMapper *visMapper = nullptr;
    QSignalMapper *monMapper = nullptr;
    TTermFifoBank termBank;
    TDevFifoBank devBank;
    TUsbNotifier *usb = nullptr;
    int deviceCheckCount = 0;
};
