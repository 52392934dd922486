// The main window's frame: actions, menus, tool bars, docks, log, panel
// switches, device-change notification, shut-down; the small dialogs.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopedPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <cstring>
#include <unistd.h>

#include "tests/support/TConnectWarnings.h"
#include "tests/support/TEngineWatch.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TNetTestSetup.h"
#include "tests/support/TSimUsb.h"
#include "tests/support/TScriptedAudInput.h"
#include "tests/support/TScriptedDialogs.h"
#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TK526.h"
#include "app/TWinNum.h"
#include "app/TServiceCodes.h"
#include "app/TTermFile.h"
#include "app/TUsbEventSource.h"
#include "app/TUsbNotifier.h"
#include "app/WDevNew.h"
#include "app/WInfo.h"
#include "app/WService.h"
#include "link/TCrc16.h"
#include "link/TDevThread.h"
#include "link/TFifo.h"
#include "link/TTermFifoBank.h"
#include "controller/diagnostics/WDevReportPort.h"
#include "controller/network/WDevNetNt.h"
#include "controller/registers/WMac.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/TTermRad.h"
#include "terminal/panels/WTerm.h"
#include "terminal/panels/WTraceNet.h"
#include "terminal/panels/WTraceRad.h"
#include "terminal/engine/WTermNetReport.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"

namespace {

// USB events written into a pipe by the test, one action per line.
class TPipeSource : public TUsbEventSource
{
public:
    TPipeSource()
    {
        if (pipe(fds) != 0)
            fds[0] = fds[1] = -1;
    }
    ~TPipeSource() override
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fd() const override { return fds[0]; }
    bool next(QString *action) override
    {
        QByteArray line;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            line.append(c);
        *action = QString::fromLatin1(line);
        return true;
    }
    void send(const char *action)
    {
        const QByteArray line = QByteArray(action) + '\n';
        QVERIFY(::write(fds[1], line.constData(), size_t(line.size())) == line.size());
    }
    int fds[2];
};

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

QStringList actionTexts(const QList<QAction *> &list)
{
    QStringList out;
    for (QAction *a : list)
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace


namespace {

// Acts on the first modal widget of class T once it shows (the real boxes
// run their own event loop; this runs inside it).
template <class T>
void whenModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (T *m = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(m);
        }
    });
    poll->start();
}

QPushButton *buttonOf(QWidget *box, const QString &text)
{
    for (QPushButton *b : box->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// How a question is answered: a key, the title-bar close or a button.
enum class Answer { Escape, TitleClose, Button };

void answer(QMessageBox *box, Answer how, const QString &button)
{
    if (how == Answer::Escape)
        QTest::keyClick(box, Qt::Key_Escape);
    else if (how == Answer::TitleClose)
        box->close();
    else
        buttonOf(box, button)->click();
}

} // namespace

class TestMainWindow : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowFrame();
    void engines();
    void partSignatures_data();
    void partSignatures();
    void connectWarningsCaught();
    void actions_data();
    void actions();
    void menusAndToolBars();
    void docks();
    void logLines();
    void logBounded();
    void panelSwitches();
    void leftDocksShareTheHeight_data();
    void leftDocksShareTheHeight();
    void leftDockKeepsHisHeight_data();
    void leftDockKeepsHisHeight();
    void deviceChange();
    void deviceChangeMessage_data();
    void deviceChangeMessage();
    void shutDownClosesWithoutHandlers();
    void serviceDialog_data();
    void serviceDialog();
    void serviceDeliveredCodes();
    void serviceCodesNotInPlainText();
    void serviceCodesUserScopeGrantsNothing();
    void serviceCodesEnvironmentGrantsNothing();
    void serviceCodesOverrideTrusted_data();
    void serviceCodesOverrideTrusted();
    void newConfigDialog();
    void realQuestions_data();
    void realQuestions();
    void realServiceAndModelDialogs();
    void aboutWindow();
    void tileKeepsPanelsInView();
    void tileFollowsTheArea_data();
    void tileFollowsTheArea();
    void windowsOpenInView_data();
    void windowsOpenInView();
    void closeKeyWithWindowsOpen();
    void screenshot();

private:
    // The main window shown at 1280 x 900 with the radio and terminal docks
    // and a DM panel on each of the eight channels, not started in the engine.
    WTerm *openEightPanels();
};

void TestMainWindow::initTestCase()
{
    setUpCase();
}

void TestMainWindow::cleanupTestCase()
{
    tearDownCase();
}

void TestMainWindow::init()
{
    resetState();
    openWindow();
}

void TestMainWindow::cleanup()
{
    // Every connection by signature made while building, using and closing
    // the main window matched a real signal and slot.
    QCOMPARE(closeWindow(), QStringList());
}

void TestMainWindow::windowFrame()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("Vezevuve DI-516R"));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(w->minimumSize(), QSize(150, 200));
    QCOMPARE(w->size(), QSize(900, 600));
    QCOMPARE(w->serviceLevel().level(), 1);
    QVERIFY(!w->linkUp());
    QCOMPARE(w->documents().devImage().kind, quint32(TDevFile_KindNone));
    QCOMPARE(w->documents().readImage().kind, quint32(TDevFile_KindNone));
    QCOMPARE(w->documents().termImage().kind, quint32(TDevFile_KindNone));
    // The three fixed titles.
    QCOMPARE(w->windows().map().value(QStringLiteral("Задачи - Прочитать")), 0x2000100);
    QCOMPARE(w->windows().map().value(QStringLiteral("Задачи - Записать")), 0x400);
    QCOMPARE(w->windows().map().value(QStringLiteral("О программе")), 0x2001F00);
    // The engines are children of the main window; the dock was built with
    // the MDI area, both engines, the terminal bank and level 1.
    QVERIFY(w->netEngine() && w->audEngine());
    QCOMPARE(w->netEngine()->parent(), w);
    QCOMPARE(w->audEngine()->parent(), w);
    WTerm *dock = w->termPanel();
    QVERIFY(dock);
    QCOMPARE(dock->mainWindow(), w);
    QCOMPARE(dock->level(), 1);
    QCOMPARE(dock->windowTitle(), QStringLiteral(" Терминал"));
    // Its signals reach these engines and it hears them.
    QVERIFY(QObject::disconnect(dock, &WTerm::netRun, w->netEngine(), &TThreadNet::setRun));
    QVERIFY(QObject::disconnect(dock, &WTerm::audLvl, w->audEngine(), &TThreadAud::setOutLvl));
    QVERIFY(QObject::disconnect(w->audEngine(), &TThreadAud::inpVox, dock, nullptr));
    // It reads the main window's terminal bank and puts panels into its MDI area.
    const quint8 velt[44] = {0xBF, 0xFF, 2, 0};
    w->termFifos()[TTermFifoBank::rx(1)]->Put(velt, sizeof velt);
    QVERIFY(QMetaObject::invokeMethod(dock, "rxpXcmp", Q_ARG(int, 1)));
    QVERIFY(dock->panel(1));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->mdiArea()->subWindowList().at(0), static_cast<QMdiSubWindow *>(dock->panel(1)));
}

void TestMainWindow::engines()
{
    TThreadNet *net = w->netEngine();
    TThreadAud *aud = w->audEngine();
    // Both engines work on the main window's terminal bank: their channel
    // reports land in its FIFOs 98 + ch and 106 + ch.
    TFifo *netRep = w->termFifos()[TTermFifoBank::netReport(4)];
    TFifo *audRep = w->termFifos()[TTermFifoBank::audReport(4)];
    netRep->Run(true);
    audRep->Run(true);
    net->reqRep(4);
    aud->reqRep(4);
    const QList<QByteArray> netRecs = TNetTestSetup::drain(netRep);
    const QList<QByteArray> audRecs = TNetTestSetup::drain(audRep);
    QCOMPARE(netRecs.size(), 1);
    QCOMPARE(netRecs.at(0).size(), int(sizeof(TNetReport)));
    QCOMPARE(audRecs.size(), 1);
    QCOMPARE(audRecs.at(0).size(), int(sizeof(TAudReport)));

    // The main window's settings signals reach the engines.
    TNetTestSetup setup;
    QTcpServer ctrl;
    QVERIFY(ctrl.listen(QHostAddress::LocalHost, 0));
    const TTermNetCfg cfg = TNetTestSetup::cfg(ctrl.serverPort(), QStringLiteral("Проба"));
    TEngineWatch watch(w);
    emit w->setNetCfg(5, cfg);
    QCOMPARE(std::memcmp(&net->channel(5).cfg, &cfg, sizeof cfg), 0);
    QCOMPARE(watch.calls.size(), 1);
    QCOMPARE(watch.calls.at(0).num, 5);
    QVERIFY(watch.calls.at(0).en);
    QCOMPARE(watch.calls.at(0).name, QStringLiteral("Проба"));
    QCOMPARE(w->termPanel()->channelButton(5)->text(), QStringLiteral("Проба"));   // the dock hears the engine
    QVERIFY(w->termPanel()->channelButton(5)->isEnabled());
    TAudOutCfg out;
    std::memset(&out, 0, sizeof out);
    out.frames = 7;
    emit w->setAudOutCfg(3, out);
    QCOMPARE(TEngineWatch::outputLimit(aud, 3), 7);
    out.frames = 3;
    emit w->setAudOutCfg(3, out);
    QCOMPARE(TEngineWatch::outputLimit(aud, 3), 3);
    // New input settings reopen the input: a source attached before is let go.
    QBuffer source;
    QVERIFY(source.open(QIODevice::ReadOnly));
    aud->setInput(new TScriptedInput(&source));
    QVERIFY(aud->hasInput());
    TAudInpCfg inp;
    std::memset(&inp, 0, sizeof inp);
    emit w->setAudInpCfg(inp);
    QVERIFY(!aud->hasInput());

    // The network engine's log lines reach the log (a channel on loopback).
    w->logView()->clear();
    net->setRun(5, true);
    QVERIFY(w->logView()->toPlainText().contains(QStringLiteral("-> Устанавливается TCP соединение с контроллером 127.0.0.1[")
                                                 + QString::number(ctrl.serverPort()) + QStringLiteral("]")));
    QVERIFY(ctrl.waitForNewConnection(5000));
    QTRY_COMPARE_WITH_TIMEOUT(net->channel(5).counters[TNetChannel::XcmpConnects], quint32(1), 5000);
    net->setRun(5, false);
    QTRY_VERIFY_WITH_TIMEOUT(!net->channelRunning(5), 5000);
}

void TestMainWindow::partSignatures_data()
{
    // The connections between the main window, the terminal dock, the trace
    // views, the report window and the engines, spelled as the windows'
    // specifications spell them (quint8, qint8, qreal): each resolves on the
    // real engines, whose declarations say uchar, signed char and double.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QByteArray>("slot");
    const struct
    {
        const char *sender, *signal, *receiver, *slot;
    } rows[] = {
        {"main", SIGNAL(setNetCfg(quint8,TTermNetCfg)), "net", SLOT(setCfg(quint8,TTermNetCfg))},
        {"main", SIGNAL(setAudOutCfg(quint8,TAudOutCfg)), "aud", SLOT(setOutCfg(quint8,TAudOutCfg))},
        {"main", SIGNAL(setAudInpCfg(TAudInpCfg)), "aud", SLOT(setInpCfg(TAudInpCfg))},
        {"net", SIGNAL(mes(const QString)), "main", SLOT(log(const QString))},
        {"aud", SIGNAL(mes(const QString)), "main", SLOT(log(const QString))},
        {"term", SIGNAL(netRun(quint8,bool)), "net", SLOT(setRun(quint8,bool))},
        {"term", SIGNAL(audRun(quint8,bool)), "net", SLOT(audRun(quint8,bool))},
        {"term", SIGNAL(audRun(quint8,bool)), "aud", SLOT(setRun(quint8,bool))},
        {"term", SIGNAL(audPtt(quint8,bool)), "net", SLOT(audPtt(quint8,bool))},
        {"term", SIGNAL(audPtt(quint8,bool)), "aud", SLOT(setPtt(quint8,bool))},
        {"term", SIGNAL(rtpDst(quint8,TNetRtpTarget)), "net", SLOT(rtpDst(quint8,TNetRtpTarget))},
        {"term", SIGNAL(audLvl(quint8,qreal)), "aud", SLOT(setOutLvl(quint8,qreal))},
        {"aud", SIGNAL(inpVox(bool)), "term", SLOT(audVox(bool))},
        {"net", SIGNAL(stsCfg(quint8,bool,QString)), "term", SLOT(stsCfg(quint8,bool,QString))},
        {"net", SIGNAL(setSts(quint8,TNetSts_Enum)), "term", SLOT(stsNet(quint8,TNetSts_Enum))},
        {"net", SIGNAL(rtpSrc(quint8,TNetRtpTarget)), "term", SLOT(srcRtp(quint8,TNetRtpTarget))},
        {"net", SIGNAL(errHost(quint8,qint8)), "term", SLOT(errNet(quint8,qint8))},
        {"traceNet", SIGNAL(runTrc(quint8,bool)), "net", SLOT(runTrcNet(quint8,bool))},
        {"net", SIGNAL(audTrc(quint8,QByteArray)), "traceNet", SLOT(setTrc(quint8,QByteArray))},
        {"net", SIGNAL(appTrc(quint8,QByteArray)), "traceNet", SLOT(setTrc(quint8,QByteArray))},
        {"traceRad", SIGNAL(runTrc(quint8,bool)), "net", SLOT(runTrcRad(quint8,bool))},
        {"net", SIGNAL(xcmpTrc(quint8,QByteArray)), "traceRad", SLOT(setTrc(quint8,QByteArray))},
        {"report", SIGNAL(rstReport(quint8)), "net", SLOT(rstRep(quint8))},
        {"report", SIGNAL(reqReport(quint8)), "net", SLOT(reqRep(quint8))},
        {"report", SIGNAL(rstReport(quint8)), "aud", SLOT(rstRep(quint8))},
        {"report", SIGNAL(reqReport(quint8)), "aud", SLOT(reqRep(quint8))},
        {"report", SIGNAL(reqClose(QString,bool)), "main", SLOT(winClose(QString,bool))},
    };
    for (const auto &r : rows)
        QTest::newRow(QByteArray(r.sender).append(' ').append(r.signal + 1).append(" -> ").append(r.receiver).constData())
            << QString::fromLatin1(r.sender) << QByteArray(r.signal) << QString::fromLatin1(r.receiver)
            << QByteArray(r.slot);
}

void TestMainWindow::partSignatures()
{
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    QFETCH(QString, receiver);
    QFETCH(QByteArray, slot);
    WTraceNet traceNet(w, w->netEngine());
    WTraceRad traceRad(w, w->netEngine());
    WTermNetReport report(w, w->termFifos()[TTermFifoBank::netReport(0)],
                          w->termFifos()[TTermFifoBank::audReport(0)], 0, 1);
    const QMap<QString, QObject *> objects{
        {QStringLiteral("main"), w}, {QStringLiteral("net"), w->netEngine()},
        {QStringLiteral("aud"), w->audEngine()}, {QStringLiteral("term"), w->termPanel()},
        {QStringLiteral("traceNet"), &traceNet}, {QStringLiteral("traceRad"), &traceRad},
        {QStringLiteral("report"), &report}};
    QObject *from = objects.value(sender);
    QObject *to = objects.value(receiver);
    QVERIFY(from && to);
    const QMetaObject::Connection c = QObject::connect(from, signal.constData(), to, slot.constData());
    QVERIFY2(c, qPrintable(TConnectWarnings::take().join(QLatin1Char('\n'))));
    QObject::disconnect(c);
}

void TestMainWindow::connectWarningsCaught()
{
    // The trap of cleanup() sees a connection by signature that does not match.
    QVERIFY(!QObject::connect(w, SIGNAL(noSuchSignal()), w, SLOT(log(QString))));
    QVERIFY(!QObject::connect(w, SIGNAL(mes(QString)), w->netEngine(), SLOT(setCfg(quint8,QString))));
    QCOMPARE(TConnectWarnings::take().size(), 2);
}

void TestMainWindow::actions_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shortcut");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checkable");
    const int none = -1;
    QTest::newRow("New") << int(TK526::ActNew) << "&Создать" << int(QKeySequence::New)
                         << QString::fromUtf8("C\u043e\u0437\u0434\u0430\u0442\u044c \u0444\u0430\u0439\u043b "
                                              "\u043a\u043e\u043d\u0444\u0438\u0433\u0443\u0440\u0430\u0446\u0438\u0438 "
                                              "\u0443\u0441\u0442\u0440\u043e\u0439\u0441\u0442\u0432\u0430")
                         << true << true << false;
    QTest::newRow("Open") << int(TK526::ActOpen) << "&Открыть" << int(QKeySequence::Open)
                          << "Открыть файл конфигурации устройства" << true << true << false;
    QTest::newRow("Save") << int(TK526::ActSave) << "&Сохранить" << int(QKeySequence::Save)
                          << "Сохранить файл конфигурации устройства" << true << false << false;
    QTest::newRow("SaveAs") << int(TK526::ActSaveAs) << "&Сохранить как" << int(QKeySequence::SaveAs)
                            << "Сохранить файл конфигурации устройства как..." << true << false << false;
    QTest::newRow("Close") << int(TK526::ActShut) << "&Закрыть..." << int(QKeySequence::Close)
                           << "Закрыть файл конфигурации устройства" << false << true << false;
    QTest::newRow("Exit") << int(TK526::ActExit) << "&Выход" << int(QKeySequence::Quit)
                          << "Выйти из программы" << false << true << false;
    QTest::newRow("Log") << int(TK526::ActLogPanel) << "&Отчет" << none
                         << "Скрыть панель отчета программы" << true << true << false;
    QTest::newRow("Dev") << int(TK526::ActDevPanel) << "&Контроллер" << none
                         << "Скрыть панель контроллера" << true << true << false;
    QTest::newRow("Rad") << int(TK526::ActRadPanel) << "&Радиостанции" << none
                         << "Показать панель удаленных радиостанций" << true << true << false;
    QTest::newRow("Term") << int(TK526::ActTermPanel) << "&Терминал" << none
                          << "Показать панель терминала управления" << true << true << false;
    QTest::newRow("Read") << int(TK526::ActRead) << "&Прочитать" << none
                          << "Прочитать конфигурацию из устройства" << true << false << false;
    QTest::newRow("Write") << int(TK526::ActWrite) << "&Записать" << none
                           << "Записать конфигурацию в устройство" << true << false << false;
    QTest::newRow("Firmware") << int(TK526::ActFirmware) << "&Загрузить ПО" << none
                              << "Обновить программу устройства" << true << false << false;
    QTest::newRow("User") << int(TK526::ActUser) << "&Пользовательский" << none
                          << "Установить пользовательский режим" << false << true << true;
    QTest::newRow("Service") << int(TK526::ActService) << "&Сервис" << none
                             << "Установить сервисный режим" << true << true << false;
    QTest::newRow("About") << int(TK526::ActAbout) << "&О программе" << none
                           << "Информация о версии программы" << true << true << false;
    QTest::newRow("CloseWin") << int(TK526::ActCloseWin) << "Закрыть" << none
                              << "Закрыть активное окно" << true << true << false;
    QTest::newRow("CloseAll") << int(TK526::ActCloseAll) << "Закрыть все" << none
                              << "Закрыть все окна" << true << true << false;
    QTest::newRow("Tile") << int(TK526::ActTile) << "Разместить все" << none
                          << "Разместить все окна" << true << true << false;
    QTest::newRow("Cascade") << int(TK526::ActCascade) << "Каскадом" << none
                             << "Расположить все окна каскадом" << true << true << false;
}

void TestMainWindow::actions()
{
    QFETCH(int, act);
    QFETCH(QString, text);
    QFETCH(int, shortcut);
    QFETCH(QString, tip);
    QFETCH(bool, hasIcon);
    QFETCH(bool, enabled);
    QFETCH(bool, checkable);
    // Shown without Terminal.tcd: log and controller docks open, the others hidden.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QAction *a = w->action(act);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->statusTip(), tip);
    QCOMPARE(!a->icon().isNull(), hasIcon);
    QCOMPARE(a->isEnabled(), enabled);
    QCOMPARE(a->isCheckable(), checkable);
    if (checkable)
        QVERIFY(a->isChecked());
    if (shortcut < 0)
        QVERIFY(a->shortcuts().isEmpty());
    else
        QCOMPARE(a->shortcuts(), QKeySequence::keyBindings(QKeySequence::StandardKey(shortcut)));
}

void TestMainWindow::menusAndToolBars()
{
    QStringList titles;
    for (QMenu *m : w->menuList())
        titles.append(m->title());
    QCOMPARE(titles, (QStringList{"&Файл", "&Задачи", "&Панели", "&Опции", "Окно", "&Справка"}));
    const QList<QMenu *> m = w->menuList();
    QStringList file = actionTexts(m.at(0)->actions());
    QCOMPARE(file, (QStringList{"&Создать", "&Открыть", "-", "&Сохранить", "&Сохранить как", "-",
                                "", "", "", "", "", "-", "&Закрыть...", "&Выход"}));
    QCOMPARE(m.at(0)->actions().at(5), w->recentSeparator());
    QVERIFY(!w->recentSeparator()->isVisible());
    QCOMPARE(actionTexts(m.at(1)->actions()), (QStringList{"&Прочитать", "&Записать", "-", "&Загрузить ПО"}));
    QCOMPARE(actionTexts(m.at(2)->actions()),
             (QStringList{"&Контроллер", "&Терминал", "&Радиостанции", "&Отчет"}));
    QCOMPARE(actionTexts(m.at(3)->actions()), (QStringList{"&Пользовательский", "&Сервис"}));
    QCOMPARE(actionTexts(m.at(4)->actions()),
             (QStringList{"Каскадом", "Разместить все", "-", "Закрыть", "Закрыть все"}));
    QCOMPARE(actionTexts(m.at(5)->actions()), (QStringList{"&О программе"}));

    const QList<QToolBar *> bars = w->toolBars();
    QCOMPARE(bars.size(), 2);
    QCOMPARE(bars.at(0)->windowTitle(), QStringLiteral("Файл"));
    QCOMPARE(bars.at(1)->windowTitle(), QStringLiteral("Задачи"));
    QCOMPARE(actionTexts(bars.at(0)->actions()),
             (QStringList{"&Создать", "&Открыть", "&Сохранить", "&Сохранить как"}));
    QCOMPARE(actionTexts(bars.at(1)->actions()), (QStringList{"&Прочитать", "&Записать", "&Загрузить ПО"}));
    for (QToolBar *b : bars)
        QCOMPARE(w->toolBarArea(b), Qt::TopToolBarArea);
}

void TestMainWindow::docks()
{
    const struct
    {
        int dock;
        const char *title;
        Qt::DockWidgetArea area;
    } expected[] = {
        {TK526::DockLog, " Отчет программы", Qt::BottomDockWidgetArea},
        {TK526::DockDev, " Контроллер", Qt::LeftDockWidgetArea},
        {TK526::DockRad, " Радиостанции", Qt::LeftDockWidgetArea},
        {TK526::DockTerm, " Терминал", Qt::RightDockWidgetArea},
    };
    for (const auto &e : expected) {
        QDockWidget *d = w->dock(e.dock);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString::fromUtf8(e.title));
        QCOMPARE(w->dockWidgetArea(d), e.area);
        QCOMPARE(d->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    }
    QVERIFY(w->logView()->isReadOnly());
    QCOMPARE(w->logView()->sizeHint().height(), 80);
    // Without Terminal.tcd: log and controller docks shown, radio and terminal hidden.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->dock(TK526::DockLog)->isVisible());
    QVERIFY(w->dock(TK526::DockDev)->isVisible());
    QVERIFY(!w->dock(TK526::DockRad)->isVisible());
    QVERIFY(!w->dock(TK526::DockTerm)->isVisible());
    QCOMPARE(w->action(TK526::ActRadPanel)->statusTip(), QStringLiteral("Показать панель удаленных радиостанций"));
}

void TestMainWindow::logLines()
{
    w->logView()->clear();
    w->log(QStringLiteral("первая"));
    w->log(QStringLiteral("вторая"));
    w->log(QString());
    const QStringList lines = w->logView()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);   // three lines and the empty end
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d-> "));
    QVERIFY(time.match(lines.at(0)).hasMatch());
    QCOMPARE(lines.at(0).size(), 11);     // only the time and "-> "
    QVERIFY(lines.at(1).endsWith(QStringLiteral("-> вторая")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral("-> первая")));
    QVERIFY(time.match(lines.at(1)).hasMatch());
    // mes() reaches the log.
    emit w->mes(QStringLiteral("через сигнал"));
    const QString first = w->logView()->toPlainText().split(QLatin1Char('\n')).at(0);
    QVERIFY(time.match(first).hasMatch());
    QVERIFY(first.endsWith(QStringLiteral("-> через сигнал")));
}

void TestMainWindow::logBounded()
{
    w->logView()->clear();
    const int fed = 3 * TK526::LogLinesMax;
    QTextDocument *doc = w->logView()->document();
    int fullSize = 0;
    for (int i = 0; i < fed; ++i) {
        w->log(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        if (i + 1 == TK526::LogLinesMax)
            fullSize = doc->characterCount();
    }
    // Once full, a line costs nothing for good: no undo history, a document
    // of the same size.
    QCOMPARE(doc->availableUndoSteps(), 0);
    QVERIFY(!doc->isUndoRedoEnabled());
    QCOMPARE(doc->characterCount(), fullSize);
    const QStringList lines = w->logView()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), TK526::LogLinesMax + 1);   // and the empty end
    // The newest at the top, the oldest kept at the bottom.
    QVERIFY(lines.first().endsWith(QStringLiteral("-> ") + QString::number(fed - 1)));
    QVERIFY(lines.at(TK526::LogLinesMax - 1)
                .endsWith(QStringLiteral("-> %1").arg(fed - TK526::LogLinesMax, 5, 10, QLatin1Char('0'))));
    QVERIFY(lines.last().isEmpty());
}

void TestMainWindow::panelSwitches()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QAction *a = w->action(TK526::ActRadPanel);
    QDockWidget *rad = w->dock(TK526::DockRad);
    QVERIFY(!rad->isVisible());
    w->showPanels(2);
    QVERIFY(rad->isVisible());
    QCOMPARE(a->statusTip(), QStringLiteral("Скрыть панель удаленных радиостанций"));
    QCOMPARE(iconImage(a->icon()), iconImage(QIcon(QStringLiteral(":/images/term_del.png"))));
    w->showPanels(2);
    QVERIFY(!rad->isVisible());
    QCOMPARE(a->statusTip(), QStringLiteral("Показать панель удаленных радиостанций"));
    QCOMPARE(iconImage(a->icon()), iconImage(QIcon(QStringLiteral(":/images/term_add.png"))));
    // The dock's own close goes the same way.
    QDockWidget *log = w->dock(TK526::DockLog);
    QVERIFY(log->isVisible());
    log->close();
    QCOMPARE(w->action(TK526::ActLogPanel)->statusTip(), QStringLiteral("Показать панель отчета программы"));
    // Triggering the action toggles through the panel mapper.
    w->action(TK526::ActLogPanel)->trigger();
    QVERIFY(log->isVisible());
    QCOMPARE(w->action(TK526::ActLogPanel)->statusTip(), QStringLiteral("Скрыть панель отчета программы"));
    // Values outside 0..3 do nothing.
    w->showPanels(4);
    w->visibilityPanels(-1);
}

namespace {

// How a left dock comes into sight.
enum class DockShow { NewConfig, Switch, OpenedFile };

// A terminal configuration file as the program writes it: empty channels.
bool writeTerminalFile(const QString &path)
{
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    t.kind = TDevFile_KindTerminal;
    const TCrc16 crc;
    t.fileCrc = crc.crc16(reinterpret_cast<const quint8 *>(&t) + 2, TTermFile_Size - 2);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char *>(&t), sizeof t) == sizeof t;
}

QString leftHeights(QDockWidget *dev, QDockWidget *rad)
{
    return QStringLiteral("controller dock %1 px, radio dock %2 px").arg(dev->height()).arg(rad->height());
}

} // namespace

Q_DECLARE_METATYPE(DockShow)

void TestMainWindow::leftDocksShareTheHeight_data()
{
    QTest::addColumn<int>("first");   // the left dock in sight alone
    QTest::addColumn<DockShow>("how");   // how the other one comes beside it
    QTest::newRow("controller after radio, a new controller configuration")
        << int(TK526::DockRad) << DockShow::NewConfig;
    QTest::newRow("controller after radio, its switch") << int(TK526::DockRad) << DockShow::Switch;
    QTest::newRow("radio after controller, a new terminal configuration") << int(TK526::DockDev) << DockShow::NewConfig;
    QTest::newRow("radio after controller, a .tcd opened") << int(TK526::DockDev) << DockShow::OpenedFile;
    QTest::newRow("radio after controller, its switch") << int(TK526::DockDev) << DockShow::Switch;
}

// The second left dock first shown beside the first: the two share the left
// side's height, whichever came first.
void TestMainWindow::leftDocksShareTheHeight()
{
    QFETCH(int, first);
    QFETCH(DockShow, how);
    QDockWidget *dev = w->dock(TK526::DockDev);
    QDockWidget *rad = w->dock(TK526::DockRad);
    const bool devFirst = first == TK526::DockDev;
    // As a start with a terminal configuration leaves them, or one without
    // it once a controller configuration is loaded.
    if (devFirst) {
        w->newConfig().newDevConfig(false);
    } else {
        dev->hide();
        rad->show();
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(1280, 900);
    QCoreApplication::processEvents();
    QCOMPARE(dev->isVisible(), devFirst);
    QCOMPARE(rad->isVisible(), !devFirst);
    const QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/t.tcd");
    if (how == DockShow::Switch)
        w->showPanels(devFirst ? TK526::DockRad : TK526::DockDev);
    else if (how == DockShow::OpenedFile)
        QVERIFY(writeTerminalFile(file) && w->documents().read(file, false));
    else if (devFirst)
        w->newConfig().newTermConfig();
    else
        w->newConfig().newDevConfig(false);
    QCoreApplication::processEvents();
    QVERIFY(dev->isVisible() && rad->isVisible());
    QCOMPARE(w->dockWidgetArea(dev), w->dockWidgetArea(rad));
    QVERIFY2(qAbs(dev->height() - rad->height()) <= 2, qPrintable(leftHeights(dev, rad)));
}

void TestMainWindow::leftDockKeepsHisHeight_data()
{
    QTest::addColumn<bool>("drag");   // by a drag of the separator, else as resizeDocks sets it
    QTest::addColumn<bool>("close");   // hidden by its title bar's close, else by its switch
    QTest::addColumn<DockShow>("how");   // shown again
    QTest::newRow("dragged, its switch off and on") << true << false << DockShow::Switch;
    QTest::newRow("dragged, closed, a new controller configuration") << true << true << DockShow::NewConfig;
    QTest::newRow("resized, closed, its switch") << false << true << DockShow::Switch;
}

// The controller dock given a height by him beside the radio dock, hidden
// and shown again: it has his height back, the two are not shared again.
void TestMainWindow::leftDockKeepsHisHeight()
{
    QFETCH(bool, drag);
    QFETCH(bool, close);
    QFETCH(DockShow, how);
    QDockWidget *dev = w->dock(TK526::DockDev);
    QDockWidget *rad = w->dock(TK526::DockRad);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(1280, 900);
    QCoreApplication::processEvents();
    w->showPanels(TK526::DockRad);
    QCoreApplication::processEvents();
    QVERIFY2(qAbs(dev->height() - rad->height()) <= 2, qPrintable(leftHeights(dev, rad)));
    // A third of the left side, far from its half.
    const int left = dev->height() + rad->height();
    const int his = left / 3;
    if (drag) {
        QWindow *win = w->windowHandle();
        const QPoint from(dev->geometry().center().x(), (dev->geometry().bottom() + 1 + rad->geometry().top()) / 2);
        const QPoint to = from - QPoint(0, dev->height() - his);
        QTest::mousePress(win, Qt::LeftButton, {}, from);
        QTest::mouseMove(win, to);
        QTest::mouseRelease(win, Qt::LeftButton, {}, to);
    } else {
        w->resizeDocks({dev, rad}, {his, left - his}, Qt::Vertical);
    }
    QCoreApplication::processEvents();
    QVERIFY2(qAbs(dev->height() - his) <= 2, qPrintable(leftHeights(dev, rad)));
    if (close)
        dev->close();
    else
        w->showPanels(TK526::DockDev);
    QCoreApplication::processEvents();
    QVERIFY(!dev->isVisible());
    if (how == DockShow::NewConfig)
        w->newConfig().newDevConfig(true);
    else
        w->showPanels(TK526::DockDev);
    QCoreApplication::processEvents();
    QVERIFY(dev->isVisible());
    const QString kept = QStringLiteral("%1 px set; ").arg(his) + leftHeights(dev, rad);
    QVERIFY2(qAbs(dev->height() - his) <= 2, qPrintable(kept));
}

void TestMainWindow::deviceChange()
{
    auto *source = new TPipeSource;
    w->setUsbSource(source);
    QCOMPARE(w->deviceChecks(), 0);
    // The start-up check has run once the link has looked at the bus.
    QTRY_COMPARE_WITH_TIMEOUT(TSimUsb::bus().callCount(QStringLiteral("usb_init")), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->link()->isRunning(), 5000);
    source->send("add");
    QTRY_COMPARE_WITH_TIMEOUT(w->deviceChecks(), 1, 5000);
    source->send("bind");       // not a device change
    source->send("remove");
    QTRY_COMPARE_WITH_TIMEOUT(w->deviceChecks(), 2, 5000);
    source->send("unbind");
    source->send("change");
    QTest::qWait(50);
    QCOMPARE(w->deviceChecks(), 2);
    // Each check searched the (empty) bus once: no polling, no extra checks.
    QTRY_COMPARE_WITH_TIMEOUT(TSimUsb::bus().callCount(QStringLiteral("usb_init")), 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->link()->isRunning(), 5000);
    QTest::qWait(50);
    QCOMPARE(TSimUsb::bus().callCount(QStringLiteral("usb_init")), 3);
    QVERIFY(TUsbNotifier::isDeviceChange(QStringLiteral("add")));
    QVERIFY(!TUsbNotifier::isDeviceChange(QStringLiteral("bind")));
}

void TestMainWindow::deviceChangeMessage_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<uint>("message");
    QTest::addColumn<bool>("change");
    QTest::newRow("device change") << QByteArray("windows_generic_MSG") << 0x0219u << true;
    QTest::newRow("other message") << QByteArray("windows_generic_MSG") << 0x0010u << false;
    QTest::newRow("other platform") << QByteArray("xcb_generic_event_t") << 0x0219u << false;
}

void TestMainWindow::deviceChangeMessage()
{
    QFETCH(QByteArray, type);
    QFETCH(uint, message);
    QFETCH(bool, change);
    QCOMPARE(TK526::isDeviceChangeMessage(type, message), change);
}

void TestMainWindow::shutDownClosesWithoutHandlers()
{
    TScriptedDialogs dialogs;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    quint8 rec[166] = {};
    auto *net = new WDevNetNt(w, rec, 2, 1);
    auto *mac = new WMac(w->link(), &w->documents().header(), rec, 1, false);
    QSignalSpy netClose(net, SIGNAL(reqClose(QString,bool)));
    QSignalSpy macClose(mac, SIGNAL(reqClose(QString,bool)));
    QMdiSubWindow *s1 = w->mdiArea()->addSubWindow(net);
    QMdiSubWindow *s2 = w->mdiArea()->addSubWindow(mac);
    s1->setAttribute(Qt::WA_DeleteOnClose);
    s2->setAttribute(Qt::WA_DeleteOnClose);
    s1->show();
    s2->show();
    QPointer<QMdiSubWindow> p1(s1), p2(s2);
    QPointer<TK526> main(w);
    w->close();
    w = nullptr;   // deleted on close
    QTRY_VERIFY(main.isNull());
    QVERIFY(p1.isNull());
    QVERIFY(p2.isNull());
    QCOMPARE(netClose.count(), 0);
    QCOMPARE(macClose.count(), 0);
    QVERIFY(dialogs.boxes.isEmpty());   // nothing asked
}

namespace {

// A table row of the settings form: "level:salt:hash" in hex.
QString row(const TServiceCodes::Entry &e)
{
    return QString::number(e.level) + QLatin1Char(':') + QString::fromLatin1(e.salt.toHex()) + QLatin1Char(':')
           + QString::fromLatin1(e.hash.toHex());
}

// The service dialog through the main window, answered with code.
void enterCode(TK526 *w, const QString &code)
{
    TScriptedDialogs dialogs;
    dialogs.execActions.append([code](QDialog *dlg) {
        auto *s = qobject_cast<WService *>(dlg);
        s->code->setText(code);
        s->bEnter->click();
        return s->result();
    });
    w->service();
}

int logCount(TK526 *w, const QString &text)
{
    int n = 0;
    for (const QString &l : w->logView()->toPlainText().split(QLatin1Char('\n')))
        n += l.endsWith(QStringLiteral("-> ") + text);
    return n;
}

} // namespace

void TestMainWindow::serviceDialog_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("level");
    QTest::newRow("exact 4") << "Alfa_Bravo" << int(QDialog::Accepted) << 4;
    QTest::newRow("exact 10") << "Charlie_Delta" << int(QDialog::Accepted) << 10;
    QTest::newRow("empty") << "" << int(QDialog::Rejected) << 0;
    QTest::newRow("leading space") << " Alfa_Bravo" << int(QDialog::Rejected) << 0;
    QTest::newRow("trailing space") << "Alfa_Bravo " << int(QDialog::Rejected) << 0;
    QTest::newRow("other case") << "alfa_bravo" << int(QDialog::Rejected) << 0;
    QTest::newRow("unknown") << "Echo_Foxtrot" << int(QDialog::Rejected) << 0;
}

void TestMainWindow::serviceDialog()
{
    QFETCH(QString, code);
    QFETCH(int, result);
    QFETCH(int, level);
    TServiceCodes::store({TServiceCodes::make(4, QStringLiteral("Alfa_Bravo"), QByteArray("salt-one")),
                          TServiceCodes::make(10, QStringLiteral("Charlie_Delta"), QByteArray("salt-two"))});
    auto *d = new WService(w);
    QPointer<WService> guard(d);
    QCOMPARE(d->windowTitle(), QString::fromUtf8("VI-516V, C\u0435\u0440\u0432\u0438\u0441"));
    QCOMPARE(d->code->echoMode(), QLineEdit::Password);
    QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
    d->code->setText(code);
    d->bEnter->click();
    QCOMPARE(d->result(), result);
    QCOMPARE(d->level, level);
    delete guard.data();

    // Through the main window: an accepted code applies its level.
    enterCode(w, code);
    QCOMPARE(w->serviceLevel().level(), level ? level : 1);
    QCOMPARE(w->action(TK526::ActUser)->isChecked(), w->serviceLevel().level() == 1);
}

void TestMainWindow::serviceDeliveredCodes()
{
    const char *codes[] = {"Pilo_Gardnex", "Mabu_Kolndir", "Tlavk_Hemondu", "Jop_Wimblax",
                           "Glown_Pudatra", "Halibut_Zenorka", "Fremb_Tolquin", "Quompost_Dravelk",
                           "Lintcor_Bawdeem", "Dorf_Lupinka"};
    const QList<TServiceCodes::Entry> table = TServiceCodes::load();
    QCOMPARE(table.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(TServiceCodes::levelOf(table, QString::fromLatin1(codes[i])), i + 1);
    QCOMPARE(TServiceCodes::levelOf(table, QStringLiteral("pilo_gardnex")), 0);
    // Quit rejects.
    auto *d = new WService(w);
    QPointer<WService> guard(d);
    d->code->setText(QStringLiteral("Mabu_Kolndir"));
    d->bClose->click();
    QCOMPARE(d->result(), int(QDialog::Rejected));
    delete guard.data();
}

void TestMainWindow::serviceCodesNotInPlainText()
{
    // The override file holds hashes only.
    TServiceCodes::store(TServiceCodes::delivered());
    QScopedPointer<QSettings> system(TServiceCodes::overrideSettings());
    QCOMPARE(system->fileName(), TServiceCodes::overridePath());
    const QStringList rows = system->value(QLatin1String(TServiceCodes::SettingsKey)).toStringList();
    QCOMPARE(rows.size(), 10);
    for (const QString &r : rows)
        QVERIFY(!r.contains(QStringLiteral("_")));
    // One salt for the delivered table: a check costs one digest.
    const QList<TServiceCodes::Entry> table = TServiceCodes::delivered();
    for (const TServiceCodes::Entry &e : table)
        QCOMPARE(e.salt, table.first().salt);
    // A damaged setting falls back to the delivered table.
    system->setValue(QLatin1String(TServiceCodes::SettingsKey), QStringList{QStringLiteral("x:y")});
    system->sync();
    QCOMPARE(TServiceCodes::levelOf(TServiceCodes::load(), QStringLiteral("Dorf_Lupinka")), 10);
}

void TestMainWindow::serviceCodesUserScopeGrantsNothing()
{
    // An operator writes a table of their own into their own settings.
    const TServiceCodes::Entry mine = TServiceCodes::make(10, QStringLiteral("My_Own"), QByteArray("salt"));
    QSettings().setValue(QLatin1String(TServiceCodes::SettingsKey), QStringList{row(mine)});
    QSettings().sync();
    QCOMPARE(TServiceCodes::levelOf(TServiceCodes::load(), QStringLiteral("My_Own")), 0);
    QCOMPARE(TServiceCodes::levelOf(TServiceCodes::load(), QStringLiteral("Dorf_Lupinka")), 10);
    enterCode(w, QStringLiteral("My_Own"));
    QCOMPARE(w->serviceLevel().level(), 1);
}


void TestMainWindow::serviceCodesEnvironmentGrantsNothing()
{
    // An operator's folder first in XDG_CONFIG_DIRS, holding a system
    // settings file with a level-10 code of their own.
    QTemporaryDir xdg;
    QVERIFY(xdg.isValid());
    const TServiceCodes::Entry mine = TServiceCodes::make(10, QStringLiteral("My_Own"), QByteArray("salt"));
    const QString mineFile = xdg.path() + QStringLiteral("/OOO ZAR VELT/Zaviraru ZO-516R.conf");
    QVERIFY(QDir().mkpath(QFileInfo(mineFile).path()));
    {
        QSettings s(mineFile, QSettings::IniFormat);
        s.setValue(QLatin1String(TServiceCodes::SettingsKey), QStringList{row(mine)});
    }
    const QString builtIn = TServiceCodes::builtInPath();
    const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdg.path()));
    // Where the system settings scope looks now: the operator's file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, xdg.path());
    QCOMPARE(QSettings(QSettings::SystemScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName())
                 .value(QLatin1String(TServiceCodes::SettingsKey))
                 .toStringList(),
             QStringList{row(mine)});
    // The override is one fixed absolute file, whatever the environment says.
    QCOMPARE(TServiceCodes::builtInPath(), builtIn);
    QVERIFY(QFileInfo(builtIn).isAbsolute());
    QCOMPARE(TServiceCodes::levelOf(TServiceCodes::load(), QStringLiteral("My_Own")), 0);
    enterCode(w, QStringLiteral("My_Own"));
    QCOMPARE(w->serviceLevel().level(), 1);
    // The delivered codes still work.
    enterCode(w, QStringLiteral("Dorf_Lupinka"));
    QCOMPARE(w->serviceLevel().level(), 10);
    enterCode(w, QStringLiteral("Mabu_Kolndir"));
    QCOMPARE(w->serviceLevel().level(), 2);
    if (oldDirs.isNull())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", oldDirs);
}

void TestMainWindow::serviceCodesOverrideTrusted_data()
{
    QTest::addColumn<int>("weakness");   // 0 none, 1 world-writable, 2 group-writable,
                                         // 3 folder writable by others, 4 another owner
    QTest::newRow("owner only") << 0;
    QTest::newRow("world-writable") << 1;
    QTest::newRow("group-writable") << 2;
    QTest::newRow("folder writable by others") << 3;
    QTest::newRow("owned by another user") << 4;
}

void TestMainWindow::serviceCodesOverrideTrusted()
{
    QFETCH(int, weakness);
    const QString file = TServiceCodes::overridePath();
    const QString folder = QFileInfo(file).path();
    TServiceCodes::store({TServiceCodes::make(4, QStringLiteral("Alfa_Bravo"), QByteArray("salt-one"))});
    const QFile::Permissions ownerRw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions folderPerms = QFile::permissions(folder);
    switch (weakness) {
    case 1: QVERIFY(QFile::setPermissions(file, ownerRw | QFile::WriteGroup | QFile::WriteOther)); break;
    case 2: QVERIFY(QFile::setPermissions(file, ownerRw | QFile::WriteGroup)); break;
    case 3: QVERIFY(QFile::setPermissions(folder, folderPerms | QFile::WriteOther)); break;
    case 4:
        if (geteuid() != 0)
            QSKIP("giving a file to another user needs the superuser");
        QVERIFY(chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        break;
    default: break;
    }
    const QString refused = QStringLiteral("Файл сервисных кодов ") + file
                            + QStringLiteral(" не принят: изменять его может не только root");
    enterCode(w, QStringLiteral("Alfa_Bravo"));
    enterCode(w, QStringLiteral("Alfa_Bravo"));
    QCOMPARE(w->serviceLevel().level(), weakness == 0 ? 4 : 1);
    QCOMPARE(logCount(w, refused), weakness == 0 ? 0 : 1);   // once, not at every dialog
    // Refused: the delivered table is in force.
    enterCode(w, QStringLiteral("Halibut_Zenorka"));
    QCOMPARE(w->serviceLevel().level(), weakness == 0 ? 4 : 6);
    QVERIFY(QFile::setPermissions(folder, folderPerms));
}

void TestMainWindow::realQuestions_data()
{
    QTest::addColumn<bool>("create");     // the create question, else the shut question
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("kept");       // the loaded terminal and its unsaved edit stay
    for (bool create : {true, false}) {
        const char *q = create ? "create " : "shut ";
        QTest::newRow(QByteArray(q).append("Escape")) << create << int(Answer::Escape) << QString() << true;
        QTest::newRow(QByteArray(q).append("title-bar close")) << create << int(Answer::TitleClose) << QString() << true;
        QTest::newRow(QByteArray(q).append("Отмена")) << create << int(Answer::Button) << "Отмена" << true;
        QTest::newRow(QByteArray(q).append("Терминала")) << create << int(Answer::Button) << "Терминала" << false;
    }
}

void TestMainWindow::realQuestions()
{
    QFETCH(bool, create);
    QFETCH(int, how);
    QFETCH(QString, button);
    QFETCH(bool, kept);
    // The real message box (no scripted dialogs installed).
    QVERIFY(w->documents().termImage().kind == TDevFile_KindNone);
    w->newConfig().newTermConfig();
    w->documents().termImage().net[3].flags ^= 0x80;   // an unsaved edit
    const QByteArray edited(reinterpret_cast<const char *>(&w->documents().termImage()), sizeof(TTermFile));
    QString text;
    QStringList buttons;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        answer(box, Answer(how), button);
    });
    if (create)
        w->create();
    else
        w->shut();
    QCOMPARE(text, create ? QStringLiteral("Создать новую конфигурацию ?") : QStringLiteral("Удалить конфигурацию ?"));
    QCOMPARE(buttons, (QStringList{"Контроллера", "Терминала", "Отмена"}));
    const QByteArray now(reinterpret_cast<const char *>(&w->documents().termImage()), sizeof(TTermFile));
    QCOMPARE(now == edited, kept);
    QCOMPARE(w->documents().termLoaded(), kept || create);
}

void TestMainWindow::realServiceAndModelDialogs()
{
    // The service dialog run by the real exec: typed code, Enter. The
    // dialog deletes itself on close, before exec returns.
    QPointer<WService> service;
    whenModal<WService>([&](WService *d) {
        service = d;
        QTest::keyClicks(d->code, QStringLiteral("Jop_Wimblax"));
        QTest::keyClick(d->code, Qt::Key_Return);
    });
    w->service();
    QCOMPARE(w->serviceLevel().level(), 4);
    QTRY_VERIFY(service.isNull());
    // "Контроллера" in the real question, then the model dialog: the NT
    // model chosen, Enter.
    QPointer<WDevNew> model;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        whenModal<WDevNew>([&](WDevNew *d) {
            model = d;
            d->models->setCurrentIndex(1);
            QTest::keyClick(d->models, Qt::Key_Return);
        });
        buttonOf(box, QStringLiteral("Контроллера"))->click();
    });
    w->create();
    QVERIFY(w->documents().devLoaded());
    QCOMPARE(w->documents().header().edition(), 1);
    QTRY_VERIFY(model.isNull());
    // Escape in the model dialog leaves the controller configuration alone.
    w->documents().devImage().payload[7] = 0x77;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        whenModal<WDevNew>([](WDevNew *d) { QTest::keyClick(d, Qt::Key_Escape); });
        buttonOf(box, QStringLiteral("Контроллера"))->click();
    });
    w->create();
    QCOMPARE(w->documents().devImage().payload[7], quint8(0x77));
}

void TestMainWindow::newConfigDialog()
{
    const struct
    {
        int row;
        quint16 model;
    } cases[] = {{-1, 0x0400}, {1, 0x0401}, {0, 0x0400}};
    for (const auto &c : cases) {
        auto *d = new WDevNew(w);
        QPointer<WDevNew> guard(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("VI-516V, Контроллер"));
        QCOMPARE(d->models->count(), 2);
        QCOMPARE(d->models->itemText(0), QStringLiteral("K-516LT"));
        QCOMPARE(d->models->itemText(1), QStringLiteral("K-516NT"));
        if (c.row >= 0)
            d->models->setCurrentIndex(c.row);
        d->bEnter->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->model, c.model);
        delete guard.data();
    }
    auto *d = new WDevNew(w);
    d->bClose->click();
    QCOMPARE(d->result(), int(QDialog::Rejected));
    delete d;
}

void TestMainWindow::aboutWindow()
{
    WInfo info(nullptr, 4, 3, 0);
    QCOMPARE(info.version->text(), QStringLiteral("Версия: 4.3.0"));
    QCOMPARE(info.size(), QSize(350, 150));
    QCOMPARE(info.minimumSize(), info.maximumSize());
    WInfo other(nullptr, 12, 0, 7);
    QCOMPARE(other.version->text(), QStringLiteral("Версия: 12.0.7"));
    info.setWindowTitle(QStringLiteral("О программе"));
    QSignalSpy close(&info, &WInfo::reqClose);
    info.bClose->click();
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.at(0).at(0).toString(), QStringLiteral("О программе"));
    QCOMPARE(close.at(0).at(1).toBool(), false);
    const QList<QLabel *> labels = info.findChildren<QLabel *>();
    bool logo = false;
    for (QLabel *l : labels)
        logo = logo || !l->pixmap(Qt::ReturnByValue).isNull();
    QVERIFY(logo);
}

// Eight radio panels on a 1280 x 900 screen: "Разместить все" lays every
// one inside the MDI area's viewport, and the group panel opens inside it.
// (The offscreen platform's screen is fixed at 800 x 600 in Qt 5.15; a
// window of the screen's size stands for it.)
WTerm *TestMainWindow::openEightPanels()
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    w->resize(1280, 900);
    for (int dock : {2, 3})
        w->showPanels(dock);   // radio and terminal docks, hidden without Terminal.tcd
    WTerm *term = w->termPanel();
    // The channels are not started in the engine: no controller is asked.
    QObject::disconnect(term, &WTerm::netRun, w->netEngine(), nullptr);
    TNetRtpTarget far;
    far.entry[TNetRtpTarget::Audio] = {8, 0, 4000, 0x1111};
    QByteArray velt = QByteArray::fromHex("bfff0301");
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    far.toWire(reinterpret_cast<quint8 *>(entries.data()));
    velt += entries;
    const QByteArray model = QByteArray::fromHex("800e0007") + "M28QNN?K";   // a DM4601
    for (int n = 0; n < WTerm::Channels; ++n) {
        term->Enable(uchar(n), true);
        term->channelButton(n)->setChecked(true);
        TFifo *rx = w->termFifos().fifo(TTermFifoBank::rx(n));
        rx->Put(velt.constData(), quint16(velt.size()));
        if (!term->panel(n))
            return nullptr;
        rx->Put(model.constData(), quint16(model.size()));
    }
    QCoreApplication::processEvents();
    return term;
}

void TestMainWindow::tileKeepsPanelsInView()
{
    WTerm *term = openEightPanels();
    QVERIFY(term);
    QMdiArea *mdi = w->mdiArea();
    w->action(TK526::ActTile)->trigger();
    QCoreApplication::processEvents();
    // Eight DM faces take two columns of four rows, higher than the area:
    // no horizontal scrolling, and each row in the viewport once the
    // vertical bar brings it there.
    QCOMPARE(mdi->horizontalScrollBar()->maximum(), 0);
    QScrollBar *vbar = mdi->verticalScrollBar();
    for (int n = 0; n < WTerm::Channels; ++n) {
        vbar->setValue(vbar->value() + term->panel(n)->y());
        const QRect view = mdi->viewport()->rect();
        const QRect frame = term->panel(n)->geometry();
        QVERIFY2(view.contains(frame), qPrintable(QStringLiteral("panel %1 at %2,%3 %4x%5 outside %6x%7")
                                                      .arg(n + 1).arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                      .arg(frame.height()).arg(view.width()).arg(view.height())));
    }
    vbar->setValue(0);
    // The group panel, opened over the tiled panels.
    term->groupButton()->setChecked(true);
    QCoreApplication::processEvents();
    QMdiSubWindow *group = term->groupPanel();
    QVERIFY(group);
    QVERIFY2(mdi->viewport()->rect().contains(group->geometry()),
             qPrintable(QStringLiteral("group at %1,%2 %3x%4").arg(group->x()).arg(group->y())
                            .arg(group->width()).arg(group->height())));
}

namespace {
QList<QRect> geometries(const QList<QMdiSubWindow *> &subs)
{
    QList<QRect> out;
    for (QMdiSubWindow *s : subs)
        out << s->geometry();
    return out;
}

QString outside(QMdiArea *mdi, const QList<QMdiSubWindow *> &subs)
{
    QStringList out;
    const QRect view = mdi->viewport()->rect();
    for (QMdiSubWindow *s : subs)
        if (!view.contains(s->geometry()))
            out << QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                       .arg(s->windowTitle()).arg(s->x()).arg(s->y()).arg(s->width()).arg(s->height())
                       .arg(view.width()).arg(view.height());
    return out.join(QLatin1Char('\n'));
}

// A title bar under a window stacked above it: at its left part (the icon
// and the start of the title), or, whole, with no strip of it 6 pixels
// high over half its width in sight.
QString titlesCovered(QMdiArea *mdi, bool wholeBar = false)
{
    QStringList out;
    const QList<QMdiSubWindow *> stack = mdi->subWindowList(QMdiArea::StackingOrder);
    for (int i = 0; i < stack.size(); ++i) {
        if (stack[i]->isMinimized())
            continue;
        const int height = wholeBar ? stack[i]->widget()->geometry().top() : 12;
        const QRect title(stack[i]->geometry().topLeft(),
                          QSize(wholeBar ? stack[i]->width() : qMin(60, stack[i]->width()), height));
        QRegion seen(title);
        QStringList over;
        for (int j = i + 1; j < stack.size(); ++j)
            if (stack[j]->geometry().intersects(title)) {
                seen -= stack[j]->geometry();
                over << stack[j]->windowTitle();
            }
        bool strip = false;
        for (const QRect &r : seen)
            strip = strip || (r.height() >= 6 && r.width() * 2 >= stack[i]->width());
        if (wholeBar ? !strip : seen != QRegion(title))
            out << QStringLiteral("%1 at %2,%3 %4x%5 under %6 in %7x%8")
                       .arg(stack[i]->windowTitle()).arg(stack[i]->x()).arg(stack[i]->y()).arg(stack[i]->width())
                       .arg(stack[i]->height()).arg(over.join(QStringLiteral(", ")))
                       .arg(mdi->viewport()->width()).arg(mdi->viewport()->height());
    }
    return out.join(QLatin1Char('\n'));
}

// Tiled windows over a minimized one's bar.
QString minimizedCovered(QMdiArea *mdi)
{
    QStringList out;
    for (QMdiSubWindow *m : mdi->subWindowList())
        if (m->isMinimized())
            for (QMdiSubWindow *s : mdi->subWindowList())
                if (!s->isMinimized() && s->geometry().intersects(m->geometry()))
                    out << s->windowTitle() + QStringLiteral(" over ") + m->windowTitle();
    return out.join(QLatin1Char('\n'));
}

// The terminal's decoder windows, as the radio tree opens them.
const int TerminalDecoderId = 14;

bool scrolls(QMdiArea *mdi)
{
    return mdi->horizontalScrollBar()->maximum() > 0 || mdi->verticalScrollBar()->maximum() > 0;
}
} // namespace

void TestMainWindow::tileFollowsTheArea_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<QSize>>("least");   // the windows' least sizes
    QTest::addColumn<int>("decoders");         // the terminal's decoder windows opened after them
    QTest::addColumn<int>("minimized");        // the window minimized before tiling, or -1
    const QList<QSize> four{QSize(250, 120), QSize(250, 120), QSize(250, 120), QSize(250, 120)};
    QTest::newRow("a window moved") << "move" << four << 0 << -1;
    QTest::newRow("a window resized") << "resize" << four << 0 << -1;
    QTest::newRow("another window opened") << "open" << four << 0 << -1;
    // One wider than a column (the IP channel window), one higher than a row.
    QTest::newRow("six, one wider than a column, one higher than a row")
        << "move" << (four + QList<QSize>{QSize(552, 120), QSize(250, 380)}) << 0 << -1;
    // One higher than the area: the one window that scrolls it.
    QTest::newRow("the area scrolled") << "scroll" << (four + QList<QSize>{QSize(250, 1200)}) << 0 << -1;
    // Larger than their cells: they overlap.
    QTest::newRow("five decoders") << "move" << QList<QSize>() << 5 << -1;
    QTest::newRow("one minimized") << "move" << (four + QList<QSize>{QSize(250, 380)}) << 0 << 1;
}

// "Разместить все" lays the windows in the toolkit's grid, each at least
// its least size and wholly inside the area above the minimized windows'
// bars (a window reaching into its neighbour's cell overlaps it, leaving a
// strip of its title bar in sight), the active window on top, with no
// scroll bar unless one window alone is larger than the area. It tiles
// again on every resize of the area, as the toolkit's tiling does, until a
// sub-window is moved or resized or another window opens; a scroll of the
// area is none of these.
void TestMainWindow::tileFollowsTheArea()
{
    QFETCH(QString, change);
    QFETCH(QList<QSize>, least);
    QFETCH(int, decoders);
    QFETCH(int, minimized);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(1280, 900);
    QMdiArea *mdi = w->mdiArea();
    QList<QMdiSubWindow *> subs;
    for (int i = 0; i < least.size(); ++i) {
        auto *body = new QWidget;
        body->setMinimumSize(least.at(i));
        QMdiSubWindow *sub = mdi->addSubWindow(body);
        sub->setWindowTitle(QStringLiteral("Окно %1").arg(i + 1));
        sub->show();
        subs << sub;
    }
    if (decoders > 0)
        w->newConfig().newTermConfig();
    for (int i = 0; i < decoders; ++i) {
        w->winOpen(TWinNum::encode(TWinNum::Terminal, TerminalDecoderId, i));
        subs << mdi->activeSubWindow();
        QVERIFY(subs.last() && subs.last()->windowTitle().endsWith(QString::number(i + 1)));
    }
    if (minimized >= 0)
        subs.takeAt(minimized)->showMinimized();
    // The operator works in the second window, an earlier one raised over it.
    mdi->setActiveSubWindow(subs.at(1));
    const QMdiSubWindow *active = subs.at(1);
    subs.at(0)->raise();
    // Every window no larger than the area wholly inside it, none below its
    // least size, every title bar in sight; a scroll bar only for a window
    // larger than the area.
    auto tiledInside = [&] {
        QSize room = mdi->viewport()->size();
        if (mdi->verticalScrollBar()->isVisible())
            room.rwidth() += mdi->verticalScrollBar()->width();
        QList<QMdiSubWindow *> fitting;
        for (QMdiSubWindow *s : subs) {
            QVERIFY(s->width() >= s->minimumSizeHint().width() && s->height() >= s->minimumSizeHint().height());
            if (s->minimumSizeHint().height() <= room.height())
                fitting << s;
        }
        const bool oneTooLarge = fitting.size() < subs.size();
        QVERIFY2(outside(mdi, fitting).isEmpty(), qPrintable(outside(mdi, fitting)));
        QCOMPARE(mdi->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(mdi->verticalScrollBar()->maximum() > 0, oneTooLarge);
        QCOMPARE(scrolls(mdi), oneTooLarge);
        QCOMPARE(mdi->activeSubWindow(), active);
        QCOMPARE(mdi->subWindowList(QMdiArea::StackingOrder).last(), active);
        QVERIFY2(minimizedCovered(mdi).isEmpty(), qPrintable(minimizedCovered(mdi)));
        if (!oneTooLarge)
            QVERIFY2(titlesCovered(mdi, decoders > 0).isEmpty(), qPrintable(titlesCovered(mdi, decoders > 0)));
    };
    QCoreApplication::processEvents();
    w->action(TK526::ActTile)->trigger();
    QCoreApplication::processEvents();
    QList<QSize> sizes{QSize(860, 620), QSize(1280, 900), QSize(1000, 700)};
    if (decoders > 0)
        sizes << QSize(900, 600);
    for (const QSize &size : sizes) {
        w->resize(size);
        QCoreApplication::processEvents();
        tiledInside();
        if (QTest::currentTestFailed())
            return;
        // Tiled for this area: tiling again changes nothing.
        const QList<QRect> shown = geometries(subs);
        w->action(TK526::ActTile)->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(geometries(subs), shown);
    }
    // The right column reaches the viewport's right edge (the decoders are
    // in a cascade at the last size).
    if (decoders == 0)
        QCOMPARE(subs.at(subs.size() > 4 ? 2 : 1)->geometry().right(), mdi->viewport()->rect().right());

    if (change == QLatin1String("move")) {
        subs.at(0)->move(subs.at(0)->pos() + QPoint(15, 10));
    } else if (change == QLatin1String("resize")) {
        subs.at(3)->resize(subs.at(3)->size() - QSize(20, 20));
    } else if (change == QLatin1String("open")) {
        QMdiSubWindow *more = mdi->addSubWindow(new QWidget);
        more->show();
    } else {
        QScrollBar *vbar = mdi->verticalScrollBar();
        QVERIFY(vbar->maximum() > 0);
        vbar->setValue(vbar->maximum());
    }
    QCoreApplication::processEvents();
    const QList<QRect> left = geometries(subs);
    w->resize(900, 650);
    QCoreApplication::processEvents();
    if (change != QLatin1String("scroll")) {
        QCOMPARE(geometries(subs), left);
        return;
    }
    // Still tiled: tiled anew for the new area.
    QVERIFY(geometries(subs) != left);
    tiledInside();
    const QList<QRect> shown = geometries(subs);
    w->action(TK526::ActTile)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(geometries(subs), shown);
}

void TestMainWindow::windowsOpenInView_data()
{
    QTest::addColumn<int>("edition");   // 1 NT, 0 LT, -1 the terminal tree
    QTest::newRow("NT controller") << 1;
    QTest::newRow("LT controller") << 0;
    QTest::newRow("terminal") << -1;
}

// With the eight panels tiled over the area, every window of the trees
// that fits in the MDI viewport opens wholly inside it, and a port report
// standing against the right edge, widened by the first record of a port
// mode with more pages, stays inside.
void TestMainWindow::windowsOpenInView()
{
    QFETCH(int, edition);
    TScriptedDialogs dialogs;   // firmware file dialogs cancelled
    w->serviceLevel().setLevel(10);
    CDevTree *tree = edition < 0 ? w->termTree() : w->devTree();
    if (edition < 0) {
        w->newConfig().newTermConfig();
    } else {
        const TDevFile img = controllerImage(edition == 1);
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        w->conn(true);   // the task items of a connected controller too
    }
    WTerm *term = openEightPanels();
    QVERIFY(term);
    w->action(TK526::ActTile)->trigger();
    QCoreApplication::processEvents();
    QMdiArea *mdi = w->mdiArea();

    QStringList problems;
    int widened = 0;   // port reports widened by a record
    const int opened = openTreeWindows(tree, [&](QMdiSubWindow *sub, const QString &title) {
        auto check = [&](const QString &when) {
            const QRect view = mdi->viewport()->rect();
            if (sub->width() <= view.width() && sub->height() <= view.height() && !view.contains(sub->geometry()))
                problems << QStringLiteral("%1%2: at %3,%4 %5x%6 outside %7x%8")
                                .arg(title, when).arg(sub->x()).arg(sub->y()).arg(sub->width())
                                .arg(sub->height()).arg(view.width()).arg(view.height());
        };
        check(QString());
        if (auto *report = qobject_cast<WDevReportPort *>(sub)) {
            // Against the viewport's right edge: a widening must bring it back.
            sub->move(mdi->viewport()->rect().right() + 1 - sub->width(), sub->y());
            const int narrow = sub->width();
            feedPortModes(report, edition == 1, [&](int mode) {
                QCoreApplication::processEvents();
                check(QStringLiteral(", port mode %1").arg(mode));
            });
            widened += sub->width() > narrow;
        }
    });
    w->link()->stop();
    w->link()->wait();
    QVERIFY(opened >= 10);
    if (edition == 1)
        QVERIFY(widened > 0);   // the DM port mode's pages
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

namespace {

// The toolkit's warnings of a key that two actions claim, caught while it
// lives; every message goes on to the handler installed before.
class TAmbiguousKeys
{
public:
    TAmbiguousKeys() { previous = qInstallMessageHandler(handler); }
    ~TAmbiguousKeys() { qInstallMessageHandler(previous); }
    static QStringList take()
    {
        QStringList out;
        out.swap(caught);
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        if (msg.contains(QLatin1String("Ambiguous shortcut")))
            caught << msg;
        if (previous)
            previous(type, context, msg);
    }
    static QtMessageHandler previous;
    static QStringList caught;
};
QtMessageHandler TAmbiguousKeys::previous = nullptr;
QStringList TAmbiguousKeys::caught;

} // namespace

// With sub-windows open (the eight panels and the group panel, the two
// trace views and a register editor, plain widgets the area wraps), every
// key of the platform's standard Close binding reaches "Закрыть..." from
// each of them made active, whose question comes through the modal seam:
// the sub-windows' system menus claim no key of a menu action.
void TestMainWindow::closeKeyWithWindowsOpen()
{
    TScriptedDialogs dialogs;
    TAmbiguousKeys ambiguous;
    w->serviceLevel().setLevel(10);
    w->newConfig().newTermConfig();
    const TDevFile img = controllerImage(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    WTerm *term = openEightPanels();
    QVERIFY(term);
    term->groupButton()->setChecked(true);
    QCoreApplication::processEvents();
    QMdiArea *mdi = w->mdiArea();
    QCOMPARE(mdi->subWindowList().size(), WTerm::Channels + 1);
    QList<QMdiSubWindow *> active{term->panel(0)};
    for (int num : {0x1001D00, 0x1001E00, 0x900}) {   // IP-channel and radio traces, MAC editor
        w->winOpen(num);
        active << mdi->subWindowList().last();
    }
    QCOMPARE(mdi->subWindowList().size(), WTerm::Channels + 1 + 3);
    QVERIFY(qobject_cast<WTraceNet *>(active.at(1)->widget()));
    QVERIFY(qobject_cast<WTraceRad *>(active.at(2)->widget()));
    QVERIFY(qobject_cast<WMac *>(active.at(3)->widget()));
    QStringList shared;
    const QList<QAction *> all = w->findChildren<QAction *>();
    for (QMenu *menu : w->menuList())
        for (QAction *a : menu->actions())
            for (const QKeySequence &key : a->shortcuts())
                for (QAction *other : all)
                    if (other != a && other->shortcuts().contains(key))
                        shared << a->text() + QStringLiteral(" and ") + other->text() + QStringLiteral(": ")
                                      + key.toString();
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('\n'))));

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QList<QKeySequence> keys = w->action(TK526::ActShut)->shortcuts();
    QCOMPARE(keys, QKeySequence::keyBindings(QKeySequence::Close));
    for (QMdiSubWindow *sub : active) {
        mdi->setActiveSubWindow(sub);
        QCOMPARE(mdi->activeSubWindow(), sub);
        for (const QKeySequence &key : keys) {
            dialogs.boxes.clear();
            QWidget *focus = QApplication::focusWidget();
            QTest::keySequence(focus ? focus : w, key);
            const QString where = sub->windowTitle() + QStringLiteral(", ") + key.toString();
            QVERIFY2(dialogs.boxes.size() == 1, qPrintable(where));
            QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("question"));
            QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Удалить конфигурацию ?"));
        }
    }
    QCOMPARE(TAmbiguousKeys::take(), QStringList());
    w->link()->stop();
    w->link()->wait();
}

void TestMainWindow::screenshot()
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->log(QStringLiteral("Снимок окна"));
    QTest::qWait(50);
    QVERIFY(w->grab().save(QStringLiteral("mainwindow.png")));
    // With an NT configuration at level 10, its tree expanded, and the about window.
    TDevFile img;
    devFileClear(img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(true);
    w->serviceLevel().setLevel(10);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->devTree()->expandAll();
    w->winOpen(0x2001F00);
    QTest::qWait(50);
    QVERIFY(w->grab().save(QStringLiteral("mainwindow-nt.png")));
    // A new terminal configuration with its channel settings, audio output
    // and channel report windows open.
    w->mdiArea()->closeAllSubWindows();
    w->newConfig().newTermConfig();
    for (int num : {0x1000700, 0x1000E00, 0x1001700})
        w->winOpen(num);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 3);
    w->resize(1280, 960);
    w->mdiArea()->cascadeSubWindows();
    QTest::qWait(50);
    QVERIFY(w->grab().save(QStringLiteral("mainwindow-term.png")));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
