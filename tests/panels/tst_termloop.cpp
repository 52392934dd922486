#include <QtTest>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "ui/TMdiTiler.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "support/TTitleBarOption.h"
#include "support/TXcbFocusThief.h"
#include "terminal/engine/TNetXcmpConn.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TTermAud.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/WTerm.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

// The dock and a panel on the real network engine, against a controller's
// XCMP server and RTP ports on loopback.
namespace {
const int NetWaitMs = 10000;
const int Ch = 5;

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray prefixed(const QByteArray &body)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), quint16(body.size()));
    return b + body;
}

QByteArray veltWire(int cls, int flag, const TNetRtpTarget &t)
{
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return hex("bfff") + char(cls) + char(flag) + entries;
}

TTermNetCfg cfg(quint16 ctrlPort)
{
    TTermNetCfg c = TNetTestSetup::cfg(ctrlPort);
    for (quint16 &t : c.rtcpTimer)
        t = 100;
    return c;
}
} // namespace

class TestTermLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initResources();
        qRegisterMetaType<TNetRtpTarget>();
    }
    void transitPanelOverLoopback();
    void panelsKeepTheirPlacesOverARestart_data();
    void panelsKeepTheirPlacesOverARestart();
    void restartsKeepTheDispatchersOrder_data();
    void restartsKeepTheDispatchersOrder();
    void restartsKeepTheHeardChannel_data();
    void restartsKeepTheHeardChannel();
    void restartsKeepTheWholeStack_data();
    void restartsKeepTheWholeStack();
    void anotherProgramBetweenTwoRestarts();
    void clickingTheAreasPickMakesItHis_data();
    void clickingTheAreasPickMakesItHis();
    void oneClickOnAnInactivePanelsButton_data();
    void oneClickOnAnInactivePanelsButton();
    void anotherProgramAfterPanelsCameBack_data();
    void anotherProgramAfterPanelsCameBack();
    void restartsKeepTheNormalPlaces_data();
    void restartsKeepTheNormalPlaces();
    void aReturnStaysUnderHisMaximizedPanel_data();
    void aReturnStaysUnderHisMaximizedPanel();
    void aTileWhileAPanelIsAwayIsKept_data();
    void aTileWhileAPanelIsAwayIsKept();
    void aTileOfThePickAloneIsKept();
    void aPickStaysInPlaceBackFromAnotherProgram();
    void theGroupHeardOverARestart_data();
    void theGroupHeardOverARestart();
};

void TestTermLoop::transitPanelOverLoopback()
{
    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    QMdiArea mdi;
    TLoopbackXcmpPeer ctrl;
    TLoopbackRtpPeer ports(2);
    auto *dock = new WTerm(nullptr, &mdi, &net, &aud, &bank, 1);
    QSignalSpy src(&net, &TThreadNet::rtpSrc);

    net.setCfg(Ch, cfg(ctrl.port()));
    QPushButton *button = dock->channelButton(Ch);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("Loop"));
    button->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(ctrl.current() != nullptr, NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dock->connMask() & (1 << Ch), NetWaitMs);

    TNetRtpTarget far;
    far.entry[TNetRtpTarget::Audio] = {120, 0, ports.port(0), 0x22220000};
    far.entry[TNetRtpTarget::Tms] = {122, 0, ports.port(1), 0x22220002};
    ctrl.send(prefixed(veltWire(0, 1, far)));
    QTRY_VERIFY_WITH_TIMEOUT(dock->panel(Ch), NetWaitMs);
    QPointer<TTermAud> panel = qobject_cast<TTermAud *>(dock->panel(Ch));
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(src.count(), 1, NetWaitMs);
    const TNetRtpTarget own = src.at(0).at(1).value<TNetRtpTarget>();
    QByteArray ownWire(TNetRtpTarget::WireSize, '\0');
    own.toWire(reinterpret_cast<quint8 *>(ownWire.data()));
    const QByteArray hello = hex("002cbfff0001") + ownWire + hex("0003000e07");
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(), hello.toHex(), NetWaitMs);

    ctrl.clearReceived();
    ctrl.send(prefixed(hex("800e0007") + QByteArray("M25RHF9AN5AE")));
    const QByteArray requests = hex("0004041580ff") + hex("000804020101020000ff") + hex("00050401010202");
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.received().toHex(), requests.toHex(), NetWaitMs);
    QVERIFY(panel->hasFace());

    // Closed by its close button: the channel stops, the panel goes.
    panel->close();
    QVERIFY(!button->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(Ch), NetWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), NetWaitMs);
    QVERIFY(mdi.subWindowList().isEmpty());
    delete dock;
}

namespace {
// What became of panel 0 before its controller restarted, or of the area
// while the panels were away.
enum Before { Normal, Minimized, Maximized, LostBeforeFace, AreaResized };

QString overlapping(const QList<QMdiSubWindow *> &wins)
{
    QStringList out;
    for (int i = 0; i < wins.size(); ++i)
        for (int j = i + 1; j < wins.size(); ++j)
            if (wins[i]->geometry().intersects(wins[j]->geometry()))
                out << wins[i]->windowTitle() + QStringLiteral(" over ") + wins[j]->windowTitle();
    return out.join(QLatin1Char('\n'));
}

// The dock on the real network engine with a loopback controller per
// channel, in a shown area: the controllers announce their radios and
// restart.
struct Controllers
{
    static const int Count = 5;
    TNetTestSetup setup;
    TFixedNetClock clock{QDateTime(QDate(2024, 5, 6), QTime(12, 0))};
    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    TThreadAud aud{nullptr, &bank};
    QMdiArea mdi;
    TLoopbackXcmpPeer ctrl[Count];
    TLoopbackRtpPeer ports{1};
    std::unique_ptr<WTerm> dock;
    TNetRtpTarget far;

    Controllers()
    {
        mdi.resize(1000, 700);
        mdi.show();
        dock.reset(new WTerm(nullptr, &mdi, &net, &aud, &bank, 1));
        far.entry[TNetRtpTarget::Audio] = {120, 0, ports.port(0), 0x22220000};
    }
    ~Controllers() { dock.reset(); }
    void start(int n)
    {
        net.setCfg(uchar(n), cfg(ctrl[n].port()));
        dock->channelButton(n)->setChecked(true);
    }
    // The controller's side of a channel's start: the maker broadcast, then
    // the model reply that builds the face.
    void broadcast(int n)
    {
        QTRY_VERIFY_WITH_TIMEOUT(dock->connMask() & (1 << n), NetWaitMs);
        ctrl[n].send(prefixed(veltWire(0, 1, far)));
        QTRY_VERIFY_WITH_TIMEOUT(dock->panel(n), NetWaitMs);
    }
    void face(int n)
    {
        ctrl[n].send(prefixed(hex("800e0007") + QByteArray("M25RHF9AN5AE")));
        QTRY_VERIFY_WITH_TIMEOUT(dock->panel(n)->hasFace(), NetWaitMs);
    }
    void announce(int n)
    {
        broadcast(n);
        if (!QTest::currentTestFailed())
            face(n);
    }
    // Controllers n < count close their connections and take the engine's
    // next retry.
    void restart(int count, int retry)
    {
        QList<int> which;
        for (int n = 0; n < count; ++n)
            which << n;
        restart(which, retry);
    }
    void restart(const QList<int> &which, int retry)
    {
        for (int n : which) {
            QVERIFY(ctrl[n].setRefusing(true));
            ctrl[n].closeCurrent();
        }
        for (int n : which)
            QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(n), NetWaitMs);
        for (int n : which) {
            QVERIFY(ctrl[n].setRefusing(false));
            auto *timer = net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n));
            QVERIFY(timer);
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), NetWaitMs);
        }
        clock.advanceMs(TNetXcmpConn::retryDelayMs(retry));
        for (int n : which)
            QVERIFY(QMetaObject::invokeMethod(net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n)),
                                              "timeout"));
    }
};
} // namespace

void TestTermLoop::panelsKeepTheirPlacesOverARestart_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("normal") << int(Normal);
    QTest::newRow("minimized") << int(Minimized);
    QTest::newRow("maximized") << int(Maximized);
    QTest::newRow("lost before its face") << int(LostBeforeFace);
    QTest::newRow("area resized while away") << int(AreaResized);
}

// Four channels' panels and the group panel tiled; the controllers restart
// (each closes its connection and refuses it until the engine's first
// retry): the panels go and come back, each in its state, where it was and
// as large, inside the viewport; the group panel comes back in sight, its
// button down. While the area is resized one panel stays, so the others
// come back beside it.
void TestTermLoop::panelsKeepTheirPlacesOverARestart()
{
    QFETCH(int, before);
    const int Panels = 4;
    // The panels whose controllers restart.
    const int Restarted = before == AreaResized ? Panels - 1 : Panels;
    Controllers c;
    QMdiArea &mdi = c.mdi;
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto *tiler = new TMdiTiler(&mdi);
    WTerm *dock = c.dock.get();
    for (int n = 0; n < Panels; ++n)
        c.start(n);
    for (int n = 0; n < Panels; ++n) {
        c.announce(n);
        if (QTest::currentTestFailed())
            return;
    }
    dock->groupButton()->setChecked(true);
    QVERIFY(dock->groupPanel());
    QCoreApplication::processEvents();
    tiler->tile();
    QList<QRect> tiled;
    for (int n = 0; n < Panels; ++n)
        tiled << dock->panel(n)->geometry();
    const QRect groupTiled = dock->groupPanel()->geometry();
    QVERIFY(tiled.at(0).width() > dock->panel(0)->minimumWidth());   // tiling widened them
    if (before == Minimized)
        dock->panel(0)->showMinimized();
    else if (before == Maximized)
        dock->panel(0)->showMaximized();
    QCoreApplication::processEvents();

    c.restart(Restarted, 1);
    if (QTest::currentTestFailed())
        return;
    if (before == AreaResized) {
        mdi.resize(1100, 760);
        QCoreApplication::processEvents();
    }
    if (before == LostBeforeFace) {
        // Panel 0 comes and goes again before its face arrived.
        QTRY_COMPARE_WITH_TIMEOUT(c.ctrl[0].connections(), 2, NetWaitMs);
        c.broadcast(0);
        QCoreApplication::processEvents();
        c.restart(1, 2);
        if (QTest::currentTestFailed())
            return;
    }
    for (int n = 0; n < Restarted; ++n) {
        QTRY_COMPARE_WITH_TIMEOUT(c.ctrl[n].connections(), n == 0 && before == LostBeforeFace ? 3 : 2, NetWaitMs);
        c.announce(n);
        if (QTest::currentTestFailed())
            return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(dock->panel(Restarted - 1)->geometry(), tiled.at(Restarted - 1), NetWaitMs);
    QCoreApplication::processEvents();

    TTermGrp *group = dock->groupPanel();
    QVERIFY(group);
    QVERIFY(dock->groupButton()->isChecked());
    QCOMPARE(group->geometry(), groupTiled);
    // Nothing of a radio panel above the group panel.
    const QList<QMdiSubWindow *> stack = mdi.subWindowList(QMdiArea::StackingOrder);
    for (int i = stack.indexOf(group) + 1; i < stack.size(); ++i)
        QVERIFY2(!stack.at(i)->geometry().intersects(group->geometry()), qPrintable(stack.at(i)->windowTitle()));

    TTermRad *first = dock->panel(0);
    QCOMPARE(first->isMinimized(), before == Minimized);
    QCOMPARE(first->isMaximized(), before == Maximized);
    if (before == Minimized || before == Maximized) {
        first->showNormal();
        QCoreApplication::processEvents();
    }
    QList<QMdiSubWindow *> shown{group};
    for (int n = 0; n < Panels; ++n) {
        QCOMPARE(dock->panel(n)->geometry(), tiled.at(n));
        QVERIFY(mdi.viewport()->rect().contains(dock->panel(n)->geometry()));
        shown << dock->panel(n);
    }
    QVERIFY2(overlapping(shown).isEmpty(), qPrintable(overlapping(shown)));
}

namespace {
QList<int> numbers(const QString &list)
{
    QList<int> out;
    for (const QString &n : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << n.toInt();
    return out;
}

QList<int> rotated(QList<int> list, int by)
{
    for (int i = 0; i < by; ++i)
        list.append(list.takeFirst());
    return list;
}

// The panels' channels, bottom to top.
QList<int> panelOrder(QMdiArea *mdi, WTerm *dock)
{
    QList<int> out;
    for (QMdiSubWindow *w : mdi->subWindowList(QMdiArea::StackingOrder))
        for (int n = 0; n < WTerm::Channels; ++n)
            if (dock->panel(n) == w)
                out << n;
    return out;
}

QString nameOf(WTerm *dock, const QMdiSubWindow *w)
{
    if (!w)
        return QStringLiteral("none");
    if (w == dock->groupPanel())
        return QStringLiteral("the group");
    for (int n = 0; n < WTerm::Channels; ++n)
        if (dock->panel(n) == w)
            return QStringLiteral("panel %1").arg(n);
    return w->windowTitle();
}

QPoint scrollOf(QMdiArea *mdi)
{
    return QPoint(mdi->horizontalScrollBar()->value(), mdi->verticalScrollBar()->value());
}

// Each channel's last level, by the dock's audLvl.
QMap<int, double> lastLevels(const QSignalSpy &lvl)
{
    QMap<int, double> out;
    for (const QList<QVariant> &a : lvl)
        out[a.at(0).toInt()] = a.at(1).toDouble();
    return out;
}
} // namespace

void TestTermLoop::restartsKeepTheDispatchersOrder_data()
{
    QTest::addColumn<QString>("broadcasts");   // the channels' maker broadcasts, in order
    QTest::addColumn<QString>("faces");        // their model replies, in order
    QTest::addColumn<int>("restarts");         // each with the orders turned by one more
    QTest::addColumn<bool>("overMaximized");   // the active panel opened over the maximized one
    QTest::addColumn<bool>("scrolled");        // the area scrolled before the losses
    QTest::newRow("maximized active, faces in order") << "0 1 2 3 4" << "0 1 2 3 4" << 1 << false << false;
    QTest::newRow("maximized active, faces reversed, three restarts")
        << "4 3 2 1 0" << "0 4 1 3 2" << 3 << false << false;
    QTest::newRow("maximized face first, minimized last") << "3 0 1 4 2" << "3 4 0 1 2" << 2 << false << false;
    QTest::newRow("active face last") << "2 0 4 1 3" << "1 4 0 2 3" << 2 << false << false;
    QTest::newRow("a channel opened over the maximized panel")
        << "4 3 2 1 0" << "2 3 4 0 1" << 2 << true << false;
    QTest::newRow("area scrolled before the losses") << "0 2 4 1 3" << "3 1 4 2 0" << 2 << true << true;
}

// Five panels: 0, 1 and 4 normal and overlapping, 2 minimized, 3
// maximized, the group panel over 1; the dispatcher has 3 active, or 4
// opened over it. The controllers restart, again and again, their faces
// arriving in another order each time: every panel comes back in its
// state, its normal place (in the area's contents: a scroll moves none) and
// its place among the panels, the active one active again and the only one
// heard, none over the group panel; then the area maximizes an activated
// window again.
void TestTermLoop::restartsKeepTheDispatchersOrder()
{
    QFETCH(QString, broadcasts);
    QFETCH(QString, faces);
    QFETCH(int, restarts);
    QFETCH(bool, overMaximized);
    QFETCH(bool, scrolled);
    const int Count = Controllers::Count;
    const int Min = 2, Max = 3, Last = 4;
    const int active = overMaximized ? Last : Max;
    Controllers c;
    QMdiArea &mdi = c.mdi;
    // As the main window has it.
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    WTerm *dock = c.dock.get();
    QSignalSpy lvl(dock, &WTerm::audLvl);
    auto placeNormal = [&](int n) {
        QCoreApplication::processEvents();   // the panel given its first place
        TTermRad *p = dock->panel(n);
        const QSize size = p->minimumSize().expandedTo(QSize(260, 170));
        const int y = scrolled && n == 0 ? 620 : 30 + 70 * n;   // panel 0 below the viewport's edge
        p->setGeometry(QRect(QPoint(30 + 110 * n, y), size));
    };
    // Normal places in the contents (the area is not scrolled yet).
    QList<QRect> places;
    for (int n = 0; n < Count; ++n)
        places << QRect();
    const int opened = overMaximized ? Last : Count;
    for (int n = 0; n < opened; ++n) {
        c.start(n);
        c.announce(n);
        if (QTest::currentTestFailed())
            return;
        placeNormal(n);
        places[n] = dock->panel(n)->geometry();
    }
    dock->groupButton()->setChecked(true);
    TTermGrp *group = dock->groupPanel();
    QVERIFY(group);
    group->move(dock->panel(1)->pos() + QPoint(40, 40));
    dock->panel(Min)->showMinimized();
    mdi.setActiveSubWindow(dock->panel(Max));
    dock->panel(Max)->showMaximized();
    if (overMaximized) {
        // A first panel becomes active, over the maximized one.
        c.start(Last);
        c.announce(Last);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation), NetWaitMs);
        placeNormal(Last);
        places[Last] = dock->panel(Last)->geometry();
    }
    QCoreApplication::processEvents();
    QCOMPARE(mdi.activeSubWindow(), dock->panel(active));
    QVERIFY(dock->panel(Max)->isMaximized());
    QVERIFY(!dock->panel(active == Max ? 0 : Last)->isMaximized());
    if (scrolled) {
        QScrollBar *vbar = mdi.verticalScrollBar();
        QVERIFY(vbar->maximum() > 60);
        vbar->setValue(vbar->maximum());
    }
    QCoreApplication::processEvents();
    for (int n = 0; n < Count; ++n)
        if (n != Min && n != Max)
            QCOMPARE(dock->panel(n)->geometry().translated(scrollOf(&mdi)), places.at(n));
    const QList<int> order = panelOrder(&mdi, dock);

    for (int r = 0; r < restarts; ++r) {
        c.restart(Count, r + 1);
        if (QTest::currentTestFailed())
            return;
        lvl.clear();
        const QList<int> told = rotated(numbers(broadcasts), r);
        for (int n : told) {
            QTRY_COMPARE_WITH_TIMEOUT(c.ctrl[n].connections(), r + 2, NetWaitMs);
            c.broadcast(n);
            if (QTest::currentTestFailed())
                return;
        }
        for (int n : rotated(numbers(faces), r)) {
            c.face(n);
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation), NetWaitMs);
        QCoreApplication::processEvents();
        const QString when = QStringLiteral(" after restart %1").arg(r + 1);
        QVERIFY2(mdi.activeSubWindow() == dock->panel(active),
                 qPrintable(nameOf(dock, mdi.activeSubWindow()) + QStringLiteral(" active") + when));
        for (int n = 0; n < Count; ++n) {
            QCOMPARE(dock->panel(n)->isMinimized(), n == Min);
            QVERIFY2(dock->panel(n)->isMaximized() == (n == Max), qPrintable(QString::number(n) + when));
            if (n != Min && n != Max)
                QCOMPARE(dock->panel(n)->geometry().translated(scrollOf(&mdi)), places.at(n));
        }
        QCOMPARE(panelOrder(&mdi, dock), order);
        group = dock->groupPanel();
        QVERIFY(group);
        const QList<QMdiSubWindow *> stack = mdi.subWindowList(QMdiArea::StackingOrder);
        for (int i = stack.indexOf(group) + 1; i < stack.size(); ++i)
            QVERIFY2(!stack.at(i)->geometry().intersects(group->geometry()),
                     qPrintable(stack.at(i)->windowTitle() + when));
        // The dispatcher's channel alone heard.
        const QMap<int, double> levels = lastLevels(lvl);
        for (int n = 0; n < Count; ++n)
            QVERIFY2((levels.value(n) > 0.0) == (n == active),
                     qPrintable(QStringLiteral("channel %1 at %2").arg(n).arg(levels.value(n)) + when));
    }
    // The area maximizes an activated window again, the maximized one back
    // to its normal place.
    mdi.setActiveSubWindow(dock->panel(0));
    QVERIFY(dock->panel(0)->isMaximized());
    QVERIFY(!dock->panel(Max)->isMaximized());
    dock->panel(0)->showNormal();
    dock->panel(Min)->showNormal();
    QCoreApplication::processEvents();
    for (int n = 0; n < Count; ++n)
        QCOMPARE(dock->panel(n)->geometry().translated(scrollOf(&mdi)), places.at(n));
}

namespace {
const int StackPanels = 4;

// Panels 0 to count - 1 overlapping in normal state, and a plain window
// (a trace view's stand-in) over panel 1.
struct Stack : Controllers
{
    QMdiSubWindow *plain = nullptr;
    // Another X client, on xcb.
    TXcbFocusThief thief;

    void open(int count)
    {
        // The program holds the focus before his first action, as it does
        // once the window manager has shown it.
        if (thief.unavailable().isEmpty())
            QVERIFY2(thief.focusProgram(&mdi), qPrintable(thief.unavailable()));
        for (int n = 0; n < count; ++n) {
            start(n);
            announce(n);
            if (QTest::currentTestFailed())
                return;
            QCoreApplication::processEvents();   // the panel given its first place
            TTermRad *p = dock->panel(n);
            p->setGeometry(QRect(QPoint(30 + 110 * n, 30 + 70 * n), p->minimumSize().expandedTo(QSize(260, 170))));
        }
        plain = mdi.addSubWindow(new QLabel(QStringLiteral("01:23:45:678; TX=>0A FF")));
        plain->setWindowTitle(QStringLiteral("Трассировка IP каналов"));
        plain->setGeometry(QRect(QPoint(160, 120), QSize(300, 200)));
        plain->show();
        QCoreApplication::processEvents();
    }
    // The dock's levels from the start.
    QSignalSpy levels{dock.get(), &WTerm::audLvl};
    // The panels open and his panel n active.
    void openWithHis(int n)
    {
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        open(StackPanels);
        if (QTest::currentTestFailed())
            return;
        mdi.setActiveSubWindow(dock->panel(n));
    }
    // Restarts the channels listed, their faces in that order; away runs
    // while their panels are gone.
    void restartAndAnnounce(const QList<int> &which, int retry, const std::function<void()> &away = {},
                            const std::function<void()> &beforeFaces = {})
    {
        QMap<int, int> before;
        for (int n : which)
            before[n] = ctrl[n].connections();
        restart(which, retry);
        if (QTest::currentTestFailed())
            return;
        if (away)
            away();
        for (int n : which) {
            QTRY_COMPARE_WITH_TIMEOUT(ctrl[n].connections(), before[n] + 1, NetWaitMs);
            broadcast(n);
            if (QTest::currentTestFailed())
                return;
        }
        if (beforeFaces)
            beforeFaces();
        for (int n : which) {
            face(n);
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation), NetWaitMs);
        QCoreApplication::processEvents();
    }
    // Panel n goes and comes back, its channel switched off and on (off) or
    // its controller restarted; away runs while it is gone.
    void awayAndBack(int n, bool off, const std::function<void()> &away)
    {
        if (!off) {
            restartAndAnnounce({n}, 1, away);
            return;
        }
        dock->channelButton(n)->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(n), NetWaitMs);
        away();
        if (QTest::currentTestFailed())
            return;
        dock->channelButton(n)->setChecked(true);
        announce(n);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation), NetWaitMs);
        QCoreApplication::processEvents();
    }
    // He activates panel 0, the plain window, panels 2, 1 and 3 in turn:
    // bottom to top in that order, his panel 3 on top.
    void activateInTurn()
    {
        for (QMdiSubWindow *w : {static_cast<QMdiSubWindow *>(dock->panel(0)), plain,
                                 static_cast<QMdiSubWindow *>(dock->panel(2)),
                                 static_cast<QMdiSubWindow *>(dock->panel(1)),
                                 static_cast<QMdiSubWindow *>(dock->panel(3))})
            mdi.setActiveSubWindow(w);
    }
    // His panels stacked by activateInTurn.
    void openInTurn()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        open(StackPanels);
        if (QTest::currentTestFailed())
            return;
        activateInTurn();
        QCoreApplication::processEvents();
    }
    // He opens a trace view: active, on top.
    void openView()
    {
        QMdiSubWindow *view = mdi.addSubWindow(new QLabel(QStringLiteral("01:23:45:678; RX=>0B")));
        view->setWindowTitle(QStringLiteral("Трассировка радио"));
        view->setGeometry(QRect(QPoint(200, 150), QSize(300, 200)));
        view->show();
        mdi.setActiveSubWindow(view);
    }
    // He turns to another program and back: on xcb, another X client takes
    // the input focus and gives it back.
    void turnAway()
    {
        QVERIFY2(thief.awayAndBack(&mdi), qPrintable(thief.unavailable()));
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
    }
    QStringList stackNames()
    {
        QStringList out;
        for (QMdiSubWindow *w : mdi.subWindowList(QMdiArea::StackingOrder))
            out << nameOf(dock.get(), w);
        return out;
    }
    // The channels with a level, by the dock's last audLvl of each.
    static QList<int> heard(const QSignalSpy &lvl)
    {
        QList<int> out;
        const QMap<int, double> levels = lastLevels(lvl);
        for (auto i = levels.begin(); i != levels.end(); ++i)
            if (i.value() > 0.0)
                out << i.key();
        return out;
    }
};
} // namespace

void TestTermLoop::restartsKeepTheHeardChannel_data()
{
    QTest::addColumn<bool>("plainActive");   // a plain window activated after his panel
    QTest::addColumn<bool>("offForGood");    // his panel's channel switched off first
    QTest::addColumn<QString>("restarted");  // "heard": the heard channel's controller alone
    QTest::addColumn<bool>("blur");          // he turns to another program and back while they are away
    QTest::newRow("a plain window active, all controllers") << true << false << "0 1 2 3" << false;
    QTest::newRow("a plain window active, the heard one's controller alone") << true << false << "heard" << false;
    QTest::newRow("his channel gone for good, all controllers") << false << true << "0 2 3" << false;
    QTest::newRow("his channel gone for good, the heard one's controller alone") << false << true << "heard" << false;
    QTest::newRow("the heard one's controller alone, another program active meanwhile")
        << false << false << "heard" << true;
    QTest::newRow("a plain window active, all controllers, another program active meanwhile")
        << true << false << "0 1 2 3" << true;
}

// He activates panel 1 (and then a plain window), or switches panel 1's
// channel off, so that the area activates another panel; controllers
// restart: the channel heard before is the only one heard again once its
// face is back, and a plain window active stays active. Another program's
// window may take the activation meanwhile: as the area's window takes it
// back, the toolkit activates the window the area picked again.
void TestTermLoop::restartsKeepTheHeardChannel()
{
    QFETCH(bool, plainActive);
    QFETCH(bool, offForGood);
    QFETCH(QString, restarted);
    QFETCH(bool, blur);
    Stack c;
    c.openWithHis(1);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    const QSignalSpy &lvl = c.levels;
    if (plainActive)
        c.mdi.setActiveSubWindow(c.plain);
    if (offForGood) {
        dock->channelButton(1)->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(1), NetWaitMs);
    }
    QCoreApplication::processEvents();
    const QList<int> heard = Stack::heard(lvl);
    QCOMPARE(heard.size(), 1);
    const QList<int> which = restarted == QLatin1String("heard") ? heard : numbers(restarted);
    if (blur && !c.thief.unavailable().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no other X client: ") + c.thief.unavailable()));
    for (int r = 0; r < 2; ++r) {
        // Meanwhile no other channel is heard.
        auto away = [&] {
            c.turnAway();
            for (int n : Stack::heard(lvl))
                QVERIFY2(heard.contains(n), qPrintable(QStringLiteral("channel %1 heard while away").arg(n)));
        };
        c.restartAndAnnounce(which, r + 1, blur ? away : std::function<void()>());
        if (QTest::currentTestFailed())
            return;
        const QString when = QStringLiteral(" after restart %1").arg(r + 1);
        QVERIFY2(Stack::heard(lvl) == heard,
                 qPrintable(QStringLiteral("heard %1, not %2").arg(QString::number(heard.value(0)),
                                                                   QString::number(Stack::heard(lvl).value(0))) + when));
        if (plainActive)
            QVERIFY2(c.mdi.activeSubWindow() == c.plain,
                     qPrintable(nameOf(dock, c.mdi.activeSubWindow()) + QStringLiteral(" active") + when));
    }
}

void TestTermLoop::restartsKeepTheWholeStack_data()
{
    QTest::addColumn<QString>("restarted");
    QTest::addColumn<bool>("tile");        // "Разместить все" first
    QTest::addColumn<bool>("between");     // then the plain window activated, and his panel again
    QTest::addColumn<bool>("maximized");   // his panel maximized
    QTest::addColumn<bool>("off");         // his panel's channel switched off first: the area activates another
    QTest::addColumn<bool>("minimized");   // panel 1 minimized first
    QTest::addColumn<bool>("blur");        // he turns to another program and back while they are away
    QTest::newRow("his panel's controller alone") << "3" << false << false << false << false << false << false;
    QTest::newRow("his panel's controller alone, after a tile") << "3" << true << false << false << false << false << false;
    QTest::newRow("his panel's controller alone, after a tile, another window activated between")
        << "3" << true << true << false << false << false << false;
    QTest::newRow("his maximized panel's controller alone") << "3" << false << false << true << false << false << false;
    QTest::newRow("all controllers, his panel maximized") << "0 1 2 3" << false << false << true << false << false << false;
    QTest::newRow("all controllers, after a tile, another window activated between")
        << "0 1 2 3" << true << true << false << false << false << false;
    QTest::newRow("his channel off, a tile, another controller alone") << "0" << true << false << false << true << false << false;
    QTest::newRow("all controllers, his panel maximized, another minimized")
        << "3 2 1 0" << false << false << true << false << true << false;
    QTest::newRow("his panel's controller alone, after a tile, another program active meanwhile")
        << "3" << true << false << false << false << false << true;
    QTest::newRow("all controllers, his panel maximized, another program active meanwhile")
        << "0 1 2 3" << false << false << true << false << false << true;
}

// Four panels and a plain window, stacked by his activations with his
// panel 3 on top (or its channel switched off, the area activating
// another); controllers restart: every window is back in the stacking
// order he left, the active one active and on top.
void TestTermLoop::restartsKeepTheWholeStack()
{
    QFETCH(QString, restarted);
    QFETCH(bool, tile);
    QFETCH(bool, between);
    QFETCH(bool, maximized);
    QFETCH(bool, off);
    QFETCH(bool, minimized);
    QFETCH(bool, blur);
    Stack c;
    if (blur && !c.thief.unavailable().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no other X client: ") + c.thief.unavailable()));
    QMdiArea &mdi = c.mdi;
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    c.open(StackPanels);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    c.activateInTurn();
    if (off) {
        dock->channelButton(3)->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(3), NetWaitMs);
    }
    if (tile) {
        auto *tiler = new TMdiTiler(&mdi);
        tiler->tile();
    }
    if (between) {
        mdi.setActiveSubWindow(c.plain);
        mdi.setActiveSubWindow(dock->panel(3));
    }
    if (minimized) {
        // Panel 1 minimized while panel 2, the lowest, is away: panel 2
        // comes back under it. The area activates the group panel as his goes.
        dock->panel(2)->lower();
        dock->channelButton(2)->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(2), NetWaitMs);
        dock->panel(1)->showMinimized();
        mdi.setActiveSubWindow(dock->panel(3));
        c.start(2);
        c.announce(2);
        if (QTest::currentTestFailed())
            return;
        dock->groupButton()->setChecked(true);
        QVERIFY(dock->groupPanel());
        mdi.setActiveSubWindow(dock->panel(3));
    }
    if (maximized)
        dock->panel(3)->showMaximized();
    QCoreApplication::processEvents();
    QSignalSpy lvl(dock, &WTerm::audLvl);
    // The dock keeps the group panel above the others.
    auto names = [&c] {
        QStringList out = c.stackNames();
        out.removeAll(QStringLiteral("the group"));
        return out;
    };
    const QStringList stack = names();
    const QString active = nameOf(dock, mdi.activeSubWindow());
    QCOMPARE(stack.last(), off ? active : QStringLiteral("panel 3"));
    // The window the area activated stays: its controller is not restarted.
    QVERIFY(!off || !numbers(restarted).contains(active.back().digitValue()));
    for (int r = 0; r < 2; ++r) {
        c.restartAndAnnounce(numbers(restarted), r + 1, blur ? [&c] { c.turnAway(); } : std::function<void()>());
        if (QTest::currentTestFailed())
            return;
        const QString when = QStringLiteral(" after restart %1").arg(r + 1);
        QVERIFY2(names() == stack, qPrintable(names().join(QLatin1String(", ")) + when));
        QVERIFY2(nameOf(dock, mdi.activeSubWindow()) == active,
                 qPrintable(nameOf(dock, mdi.activeSubWindow()) + QStringLiteral(" active") + when));
        if (off)
            continue;
        QCOMPARE(dock->panel(3)->isMaximized(), maximized);
        QCOMPARE(Stack::heard(lvl), QList<int>{3});
    }
}

void TestTermLoop::restartsKeepTheNormalPlaces_data()
{
    QTest::addColumn<QString>("maximized");   // maximized and active at the restart: "plain", "panel" or none
    QTest::addColumn<int>("over");            // how far panel 0 reaches past the viewport's bottom right corner
    QTest::addColumn<bool>("otherBeyond");    // panel 1 below the viewport's bottom edge
    QTest::addColumn<bool>("movedAway");      // panel 1 moved there while panel 0 is away
    QTest::addColumn<bool>("reshown");        // panel 0 minimized, maximized, minimized and normal again first
    QTest::newRow("a plain window maximized over his panel past the edges")
        << "plain" << 100 << false << false << false;
    QTest::newRow("his panel maximized, its normal place past the edges") << "panel" << 100 << false << false << false;
    QTest::newRow("his panel maximized from the corner, another below the edge")
        << "panel" << 0 << true << false << false;
    QTest::newRow("his panel in the corner, another moved below the edge meanwhile")
        << QString() << 0 << false << true << false;
    // The toolkit then keeps the minimized size as the least one.
    QTest::newRow("his panel larger than its face, minimized, maximized, minimized and normal again")
        << QString() << -200 << false << false << true;
}

// Panel 0, larger than its face, in the viewport's bottom right corner or
// past it, maximized or under a maximized window; its controller restarts:
// its normal place and size are the ones he left, whatever scroll bars a
// maximized window hid or another window brought meanwhile.
void TestTermLoop::restartsKeepTheNormalPlaces()
{
    QFETCH(QString, maximized);
    QFETCH(int, over);
    QFETCH(bool, otherBeyond);
    QFETCH(bool, movedAway);
    QFETCH(bool, reshown);
    Stack c;
    QMdiArea &mdi = c.mdi;
    // As the main window has it.
    mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    c.open(StackPanels);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    TTermRad *his = dock->panel(0);
    QVERIFY(his->size() != his->minimumSize());   // larger than its face
    if (reshown) {
        his->showMinimized();
        his->showMaximized();
        his->showMinimized();
        his->showNormal();
        QCoreApplication::processEvents();
    }
    const QSize full = mdi.contentsRect().size();   // the viewport without scroll bars
    const QRect place(QPoint(full.width(), full.height()) - QPoint(his->width(), his->height()) + QPoint(over, over),
                      his->size());
    his->setGeometry(place);
    auto belowTheEdge = [&] { dock->panel(1)->move(30, full.height() - 40); };
    if (otherBeyond)
        belowTheEdge();
    QCoreApplication::processEvents();
    QCOMPARE(scrollOf(&mdi), QPoint());
    mdi.setActiveSubWindow(his);
    if (maximized == QLatin1String("panel"))
        his->showMaximized();
    if (maximized == QLatin1String("plain")) {
        mdi.setActiveSubWindow(c.plain);
        c.plain->showMaximized();
    }
    QCoreApplication::processEvents();
    c.restartAndAnnounce({0}, 1, movedAway ? std::function<void()>(belowTheEdge) : std::function<void()>());
    if (QTest::currentTestFailed())
        return;
    his = dock->panel(0);
    QCOMPARE(his->isMaximized(), maximized == QLatin1String("panel"));
    if (his->isMaximized())
        his->showNormal();
    else if (c.plain->isMaximized())
        c.plain->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(his->geometry().translated(scrollOf(&mdi)), place);
}

void TestTermLoop::aReturnStaysUnderHisMaximizedPanel_data()
{
    QTest::addColumn<bool>("off");     // panel 1's channel switched off and on, not its controller restarted
    QTest::addColumn<bool>("trace");   // a trace view opened while panel 1 is away
    QTest::newRow("a restart") << false << false;
    QTest::newRow("a restart, a trace view opened between") << false << true;
    QTest::newRow("a switch-off") << true << false;
    QTest::newRow("a switch-off, a trace view opened between") << true << true;
}

// He has panel 3 and then panel 1 active; while panel 1 is away he
// (opens a trace view and) clicks panel 3 and maximizes it: panel 1 comes
// back under it, panel 3 active, maximized and heard, nothing but the
// group panel over it.
void TestTermLoop::aReturnStaysUnderHisMaximizedPanel()
{
    QFETCH(bool, off);
    QFETCH(bool, trace);
    Stack c;
    c.openWithHis(3);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    QMdiArea &mdi = c.mdi;
    mdi.setActiveSubWindow(dock->panel(1));
    dock->groupButton()->setChecked(true);
    QVERIFY(dock->groupPanel());
    mdi.setActiveSubWindow(dock->panel(1));
    QCoreApplication::processEvents();
    auto meanwhile = [&] {
        if (trace) {
            c.openView();
        }
        QMdiSubWindow *his = dock->panel(3);
        const int title = his->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, his);
        QTest::mouseClick(his, Qt::LeftButton, {}, QPoint(his->width() / 3, title / 2));
        QCOMPARE(mdi.activeSubWindow(), his);
        his->showMaximized();
        QCoreApplication::processEvents();
    };
    c.awayAndBack(1, off, meanwhile);
    if (QTest::currentTestFailed())
        return;
    QMdiSubWindow *his = dock->panel(3);
    QCOMPARE(nameOf(dock, mdi.activeSubWindow()), nameOf(dock, his));
    QVERIFY(his->isMaximized());
    QVERIFY(dock->panel(1)->isVisible());
    const QList<QMdiSubWindow *> stack = mdi.subWindowList(QMdiArea::StackingOrder);
    QStringList over;
    for (int i = stack.indexOf(his) + 1; i < stack.size(); ++i)
        if (stack.at(i) != dock->groupPanel())
            over << nameOf(dock, stack.at(i));
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1String(", ")) + QStringLiteral(" over his maximized panel 3")));
    QCOMPARE(Stack::heard(c.levels), QList<int>{3});
}

void TestTermLoop::aTileWhileAPanelIsAwayIsKept_data()
{
    QTest::addColumn<int>("restarted");
    QTest::addColumn<QString>("above");   // the window the panel comes back right over, or "top"
    QTest::newRow("a panel under his") << 1 << "panel 2";
    QTest::newRow("his panel") << 3 << "top";
}

// The stack his activations made, his panel 3 on top; a controller
// restarts and he tiles the windows while its panel is away: the tile's
// order is the one kept, the panel back at its place in it (right over the
// window it lay over), none over the active window; his panel back active
// on top.
void TestTermLoop::aTileWhileAPanelIsAwayIsKept()
{
    QFETCH(int, restarted);
    QFETCH(QString, above);
    Stack c;
    QMdiArea &mdi = c.mdi;
    c.openInTurn();
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    auto *tiler = new TMdiTiler(&mdi);
    QStringList tiled;
    c.restartAndAnnounce({restarted}, 1, [&] {
        tiler->tile();
        QCoreApplication::processEvents();
        tiled = c.stackNames();
        QVERIFY(!tiled.contains(QStringLiteral("panel %1").arg(restarted)));
    });
    if (QTest::currentTestFailed())
        return;
    QStringList expected = tiled;
    const QString back = QStringLiteral("panel %1").arg(restarted);
    if (above == QLatin1String("top"))
        expected.append(back);
    else
        expected.insert(expected.indexOf(above) + 1, back);
    QCOMPARE(c.stackNames().join(QLatin1String(", ")), expected.join(QLatin1String(", ")));
    QCOMPARE(nameOf(dock, mdi.activeSubWindow()), QStringLiteral("panel 3"));
    QCOMPARE(Stack::heard(c.levels), QList<int>{3});
}

// The stack his activations made, his panel 3 on top; every controller
// restarts, the area picks the plain window, the only one shown, and he
// tiles it (already on top, it is not raised) and opens a trace view: the
// tile made the plain window his order's, so the panels come back under it.
void TestTermLoop::aTileOfThePickAloneIsKept()
{
    Stack c;
    c.openInTurn();
    if (QTest::currentTestFailed())
        return;
    c.restartAndAnnounce({0, 1, 2, 3}, 1, [&c] {
        QCOMPARE(c.mdi.activeSubWindow(), c.plain);
        (new TMdiTiler(&c.mdi))->tile();
        QCoreApplication::processEvents();
        c.openView();
        QCoreApplication::processEvents();
    });
    if (QTest::currentTestFailed())
        return;
    QStringList stack = c.stackNames();
    stack.removeAll(QStringLiteral("the group"));
    QCOMPARE(stack.join(QLatin1String(", ")),
             QStringLiteral("panel 0, panel 2, panel 1, panel 3, %1, Трассировка радио").arg(nameOf(c.dock.get(), c.plain)));
}

// His panel 3 on top; its channel switched off, the area activates
// another without raising it; he turns to another program and back: the
// toolkit activates that one again and raises it, but the stack stays as
// it was.
void TestTermLoop::aPickStaysInPlaceBackFromAnotherProgram()
{
    Stack c;
    if (!c.thief.unavailable().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no other X client: ") + c.thief.unavailable()));
    c.openInTurn();
    if (QTest::currentTestFailed())
        return;
    c.dock->channelButton(3)->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(!c.dock->panel(3), NetWaitMs);
    QCoreApplication::processEvents();
    QMdiSubWindow *pick = c.mdi.activeSubWindow();
    QVERIFY(pick);
    const QStringList stack = c.stackNames();
    QVERIFY(stack.last() != nameOf(c.dock.get(), pick));
    c.turnAway();
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(c.mdi.activeSubWindow(), pick, NetWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(c.stackNames().join(QLatin1String(", ")), stack.join(QLatin1String(", ")));
}

void TestTermLoop::theGroupHeardOverARestart_data()
{
    QTest::addColumn<QString>("restarted");
    QTest::newRow("a member's controller") << "0";
    QTest::newRow("another's controller") << "1";
    QTest::newRow("a member's and another's") << "1 2";
    QTest::newRow("all controllers") << "0 1 2 3";
}

// He makes channels 0 and 2 the group's and activates the group panel:
// they alone are heard. Controllers restart (a channel going leaves the
// group); he makes each member that went the group's again as its panel is
// back, before its face: once the faces are back channels 0 and 2 alone are
// heard, the group active.
void TestTermLoop::theGroupHeardOverARestart()
{
    QFETCH(QString, restarted);
    Stack c;
    c.openWithHis(3);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    dock->groupButton()->setChecked(true);
    QVERIFY(dock->groupPanel());
    auto makeMembers = [dock] {
        for (int n : {0, 2})
            dock->groupPanel()->radioButton(n).setChecked(true);
    };
    makeMembers();
    c.mdi.setActiveSubWindow(dock->groupPanel());
    QCoreApplication::processEvents();
    QCOMPARE(Stack::heard(c.levels), (QList<int>{0, 2}));
    c.restartAndAnnounce(numbers(restarted), 1, {}, [&] {
        QVERIFY(dock->groupPanel());
        makeMembers();
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nameOf(dock, c.mdi.activeSubWindow()), QStringLiteral("the group"));
    QCOMPARE(Stack::heard(c.levels), (QList<int>{0, 2}));
}

QTEST_MAIN(TestTermLoop)
#include "tst_termloop.moc"


// His panel 3's controller restarts, the area activating and raising the
// plain window; he turns to another program and back, and the toolkit
// activates and raises that window again; panel 2's controller restarts
// before panel 3 is back: both come back into the stack he left, panel 3
// active and heard.
void TestTermLoop::anotherProgramBetweenTwoRestarts()
{
    Stack c;
    if (!c.thief.unavailable().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no other X client: ") + c.thief.unavailable()));
    QMdiArea &mdi = c.mdi;
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    c.open(StackPanels);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    c.activateInTurn();
    QCoreApplication::processEvents();
    QSignalSpy lvl(dock, &WTerm::audLvl);
    const QStringList stack = c.stackNames();
    const int before[] = {c.ctrl[2].connections(), c.ctrl[3].connections()};
    c.restart(QList<int>{3}, 1);
    if (QTest::currentTestFailed())
        return;
    c.turnAway();
    if (QTest::currentTestFailed())
        return;
    c.restart(QList<int>{2}, 1);
    if (QTest::currentTestFailed())
        return;
    for (int n : {2, 3}) {
        QTRY_COMPARE_WITH_TIMEOUT(c.ctrl[n].connections(), before[n - 2] + 1, NetWaitMs);
        c.broadcast(n);
        if (QTest::currentTestFailed())
            return;
    }
    for (int n : {3, 2}) {
        c.face(n);
        if (QTest::currentTestFailed())
            return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation), NetWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(c.stackNames(), stack);
    QCOMPARE(mdi.activeSubWindow(), dock->panel(3));
    QCOMPARE(Stack::heard(lvl), QList<int>{3});
}

void TestTermLoop::clickingTheAreasPickMakesItHis_data()
{
    QTest::addColumn<bool>("off");         // panel 1's channel switched off, not its controller restarted
    QTest::addColumn<bool>("minimized");   // the panel picked minimized: he clicks it and restores it
    QTest::addColumn<bool>("over");        // panel 3, kept right above the pick, restarted too
    QTest::newRow("a restart") << false << false << false;
    QTest::newRow("a switch-off") << true << false << false;
    QTest::newRow("a restart, the pick minimized") << false << true << false;
    QTest::newRow("a switch-off, the pick minimized") << true << true << false;
    QTest::newRow("a restart, the panel kept above the pick away too") << false << false << true;
}

// His panel 1 goes (its controller restarts, or its channel is switched
// off) and the area activates another panel; he clicks that one's title
// bar (a minimized one he then restores): the toolkit reports no
// activation, as it is active already, but it is his choice now: heard at
// once, brought up with nothing but the group panel over it, and still
// active, on top and heard once panel 1 is back.
void TestTermLoop::clickingTheAreasPickMakesItHis()
{
    QFETCH(bool, off);
    QFETCH(bool, minimized);
    QFETCH(bool, over);
    Stack c;
    c.openWithHis(1);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    if (minimized) {
        dock->panel(2)->showMinimized();
        c.mdi.setActiveSubWindow(dock->panel(1));
    }
    QCoreApplication::processEvents();
    QCOMPARE(Stack::heard(c.levels), QList<int>{1});
    int pick = -1;
    auto click = [&] {
        QMdiSubWindow *w = c.mdi.activeSubWindow();
        for (int n = 0; n < StackPanels; ++n)
            if (w && dock->panel(n) == w)
                pick = n;
        QVERIFY2(pick >= 0, qPrintable(nameOf(dock, w) + QStringLiteral(" picked, not a panel")));
        const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 3, title / 2));
        QCOMPARE(Stack::heard(c.levels), QList<int>{pick});
        QCOMPARE(w->isMinimized(), minimized);
        if (minimized)
            w->showNormal();
        QStringList stack = c.stackNames();
        stack.removeAll(QStringLiteral("the group"));
        QVERIFY2(stack.last() == nameOf(dock, w), qPrintable(stack.join(QLatin1String(", ")) + QStringLiteral(" after his click on ") + nameOf(dock, w)));
    };
    // Panel 3, kept right above the pick, away too: it comes along as he
    // clicks the pick, right under it.
    if (over)
        c.restartAndAnnounce({3, 1}, 1, click);
    else
        c.awayAndBack(1, off, click);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nameOf(dock, c.mdi.activeSubWindow()), nameOf(dock, dock->panel(pick)));
    if (over) {
        QStringList stack = c.stackNames();
        stack.removeAll(QStringLiteral("the group"));
        QCOMPARE(stack.mid(stack.size() - 2).join(QLatin1String(", ")), QStringLiteral("panel 3, panel 2"));
    }
    QStringList stack = c.stackNames();
    stack.removeAll(QStringLiteral("the group"));
    QCOMPARE(stack.last(), nameOf(dock, dock->panel(pick)));
    QCOMPARE(Stack::heard(c.levels), QList<int>{pick});
}


namespace {
// A title-bar button's place as the sub-window's title bar lays it out.
QRect titleButton(QMdiSubWindow *w, QStyle::SubControl button)
{
    const QStyleOptionTitleBar opt = titleBarOption(w);
    return w->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, w);
}
} // namespace

void TestTermLoop::oneClickOnAnInactivePanelsButton_data()
{
    QTest::addColumn<bool>("maximize");
    QTest::newRow("minimize") << false;
    QTest::newRow("maximize") << true;
}

// Panel 0 active; one click on panel 3's minimize or maximize button, the
// pointer moved there first as a mouse does, through the program's window:
// panel 3 is minimized or maximized at once, and active.
void TestTermLoop::oneClickOnAnInactivePanelsButton()
{
    QFETCH(bool, maximize);
    Stack c;
    c.openWithHis(0);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    QMdiSubWindow *w = c.dock->panel(3);
    QVERIFY(c.mdi.activeSubWindow() != w);
    const QRect button = titleButton(w, maximize ? QStyle::SC_TitleBarMaxButton : QStyle::SC_TitleBarMinButton);
    QWindow *top = c.mdi.windowHandle();
    const QPoint at = top->mapFromGlobal(w->mapToGlobal(button.center()));
    QCOMPARE(c.mdi.childAt(at), static_cast<QWidget *>(w));
    QTest::mouseMove(top, at);
    QTest::mouseClick(top, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QCOMPARE(w->isMaximized(), maximize);
    QCOMPARE(w->isMinimized(), !maximize);
    QCOMPARE(c.mdi.activeSubWindow(), w);
}


void TestTermLoop::anotherProgramAfterPanelsCameBack_data()
{
    QTest::addColumn<int>("his");         // his maximized window: a panel, or -1 for the plain one
    QTest::addColumn<int>("minimized");   // a panel minimized first, or -1
    QTest::addColumn<QString>("first");   // the controllers restarted first
    QTest::newRow("a plain window maximized, all controllers first") << -1 << -1 << "0 1 2 3";
    QTest::newRow("a panel maximized, another minimized and its controller first") << 1 << 2 << "2";
}

// His window maximized and active (another panel perhaps minimized); some
// controllers restart (their panels made again count as the area's latest),
// then panel 3's restarts while he turns to another program and back: the
// toolkit activates a panel made again, maximized or shown normal, and every
// window must be back in the state he left it, his active, the channel heard
// unchanged.
void TestTermLoop::anotherProgramAfterPanelsCameBack()
{
    QFETCH(int, his);
    QFETCH(int, minimized);
    QFETCH(QString, first);
    Stack c;
    if (!c.thief.unavailable().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no other X client: ") + c.thief.unavailable()));
    c.openWithHis(his >= 0 ? his : 2);
    if (QTest::currentTestFailed())
        return;
    WTerm *dock = c.dock.get();
    const int heard = his >= 0 ? his : 2;
    if (minimized >= 0)
        dock->panel(minimized)->showMinimized();
    QMdiSubWindow *mine = his >= 0 ? static_cast<QMdiSubWindow *>(dock->panel(his)) : c.plain;
    c.mdi.setActiveSubWindow(mine);
    mine->showMaximized();
    QCoreApplication::processEvents();
    c.restartAndAnnounce(numbers(first), 1);
    if (QTest::currentTestFailed())
        return;
    c.restartAndAnnounce({3}, 2, [&c] { c.turnAway(); });
    if (QTest::currentTestFailed())
        return;
    mine = his >= 0 ? static_cast<QMdiSubWindow *>(dock->panel(his)) : c.plain;
    QCOMPARE(nameOf(dock, c.mdi.activeSubWindow()), nameOf(dock, mine));
    QVERIFY(mine->isMaximized());
    for (int n = 0; n < StackPanels; ++n) {
        if (dock->panel(n) == mine)
            continue;
        QVERIFY2(!dock->panel(n)->isMaximized(), qPrintable(nameOf(dock, dock->panel(n)) + " maximized"));
        QCOMPARE(dock->panel(n)->isMinimized(), n == minimized);
    }
    QCOMPARE(Stack::heard(c.levels), QList<int>{heard});
}
