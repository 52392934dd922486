#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QScopedPointer>
#include <QStringList>

#include "app/TTermFile.h"
#include "app/TWinNum.h"
#include "link/TDevFifoBank.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TTermFifoBank.h"

class CDevTree;
class CLogEdit;
class QDockWidget;
class QFile;
class QIcon;
class QMdiArea;
class QMdiSubWindow;
class QSignalMapper;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDevThread;
class TDevTrees;
class TDispatch;
class TDocuments;
class TEngineFeed;
class TNewConfig;
class TServiceLevel;
class TThreadAud;
class TThreadNet;
class TUsbEventSource;
class TUsbNotifier;
class TWinRegistry;
class WTerm;

// The main window: configurator of K-516 controllers and dispatcher
// terminal. Owns both configuration documents, the FIFO banks, the USB link
// and the terminal engines; every other window opens in its MDI area. The
// frame lives here; the trees, levels, documents, dispatch and new
// configurations each live in their own class, reached through the members
// below.
class TK526 : public QMainWindow
{
    Q_OBJECT
    friend class TDevTrees;
    friend class TDispatch;
    friend class TDocuments;
    friend class TNewConfig;
    friend class TServiceLevel;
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

    // Window number: kind << 24 | id << 8 | index.
    static int winNumber(int kind, int id, int index) { return TWinNum::encode(kind, id, index); }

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
    TDevFile &devImage() { return devFile; }
    TDevFile &readImage() { return readFile; }
    TTermFile &termImage() { return termFile; }
    TDevFileHdr &header() { return hdr; }
    int level() const { return mode; }
    bool linkUp() const { return connected; }
    const QMap<QString, int> &windowMap() const;
    // The title map and the tree items registering it.
    TWinRegistry &windows() { return *registry; }
    QString devFileName() const;
    QString termFileName() const;

    // Link checks posted for device-change notifications so far.
    int deviceChecks() const { return deviceCheckCount; }
    // Replaces the USB event source (tests); takes ownership.
    void setUsbSource(TUsbEventSource *source);
    // Whether a native message of the given type and number is a device change.
    static bool isDeviceChangeMessage(const QByteArray &eventType, quint32 message);

    // Device trees (window numbering).
    QTreeWidgetItem *addNode(QTreeWidget *tree, const QString &name, const QIcon &icon);
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &name, const QIcon &icon);
    QTreeWidgetItem *addLeaf(QTreeWidgetItem *parent, QStringList &path, const QString &name,
                             const QIcon &icon, int kind, quint16 id, quint8 index);
    QTreeWidgetItem *addLeaf(QTreeWidget *tree, QStringList &path, const QString &name,
                             const QIcon &icon, int kind, quint16 id, quint8 index);
    void clearTree(CDevTree *tree);
    void closeWindow(const QString &title);
    void buildTaskItems();
    void resetDevTree(bool show);
    void buildDevTree(bool show);
    void buildNtTree();
    void buildLtTree();
    void resetTermTree(bool show);
    // The radio tree only; the settings go to the engines with the
    // configuration (sendTermConfig).
    void buildTermTree(bool show);

    // Service levels.
    void setLevel(int level);

    // Documents: adopting an image (copy in unless it is already the
    // document's own, mark it loaded, build its tree with the dock shown;
    // a terminal image goes to the engines too).
    void adoptDevImage(const quint8 *image);
    void adoptTermImage(const quint8 *image);
    bool devLoaded() const { return devFile.kind == TDevFile_KindController; }
    bool termLoaded() const { return termFile.kind == TDevFile_KindTerminal; }

    // Files.
    bool readConfigFile(const QString &path);
    void loadStartupConfig();
    void writeDevFile();
    void writeTermFile();
    void addRecentFile(const QString &path);
    void fillRecentMenu();
    static QString fileNameOnly(const QString &path);

    // New and closed configurations.
    void newDevConfig(bool nt);
    void newTermConfig();
    void closeDevConfig();
    void closeTermConfig();
    // Every setting of the terminal configuration to the engines, once.
    void sendTermConfig();

    // Window factories and close handlers.
    QWidget *openNtWindow(quint16 id, quint8 index);
    QWidget *openLtWindow(quint16 id, quint8 index);
    QWidget *openTermWindow(quint16 id, quint8 index);
    QWidget *openTaskWindow(quint16 id);
    void closeNtWindow(QWidget *window, quint16 id, bool sts);
    void closeLtWindow(QWidget *window, quint16 id, bool sts);
    void closeTermWindow(quint16 id, quint8 index, bool sts);
    void closeTaskWindow(quint16 id, bool sts);
    // The MDI sub-window holding a window of the given title, or null.
    QMdiSubWindow *findWindow(const QString &title) const;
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
    QWidget *openWinTskDsp();
    QWidget *openWinTskMcu();
    void closeWinTskRd(bool sts);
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
    void deviceChanged();

    QScopedPointer<TWinRegistry> registry;
    QScopedPointer<TDevTrees> trees;
    QScopedPointer<TDocuments> docs;
    QScopedPointer<TDispatch> dispatch;
    QScopedPointer<TNewConfig> newConfig;
    QScopedPointer<TServiceLevel> levels;
    QScopedPointer<TEngineFeed> feed;

    QDockWidget *logDock = nullptr;
    QDockWidget *devDock = nullptr;
    QDockWidget *radDock = nullptr;
    WTerm *term = nullptr;
    QMdiArea *mdi = nullptr;
    CLogEdit *logEdit = nullptr;
    CDevTree *devTreeW = nullptr;
    CDevTree *termTreeW = nullptr;
    QList<QMenu *> menus;
    QList<QToolBar *> bars;
    QAction *actions[ActionCount] = {};
    QAction *recentSep = nullptr;
    QAction *recentActs[RecentMax] = {};
    int mode = 1;
    TDevFileHdr hdr;
    TDevFile devFile;
    TDevFile readFile;
    TTermFile termFile;
    TDevThread *thr = nullptr;
    TThreadNet *net = nullptr;
    TThreadAud *aud = nullptr;
    bool connected = false;
    QSignalMapper *winMapper = nullptr;
    QSignalMapper *panelMapper = nullptr;
    QSignalMapper *visMapper = nullptr;
    QSignalMapper *monMapper = nullptr;
    TTermFifoBank termBank;
    TDevFifoBank devBank;
    TUsbNotifier *usb = nullptr;
    int deviceCheckCount = 0;
};
