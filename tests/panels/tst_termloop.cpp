#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTcpSocket>
#include <memory>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "ui/TMdiTiler.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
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
    TNetTestSetup setup;
    TFixedNetClock clock(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    TTermFifoBank bank;
    TThreadNet net(nullptr, &bank);
    TThreadAud aud(nullptr, &bank);
    QMdiArea mdi;
    mdi.resize(1000, 700);
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto *tiler = new TMdiTiler(&mdi);
    TLoopbackXcmpPeer ctrl[Panels];
    TLoopbackRtpPeer ports(1);
    std::unique_ptr<WTerm> dock(new WTerm(nullptr, &mdi, &net, &aud, &bank, 1));
    TNetRtpTarget far;
    far.entry[TNetRtpTarget::Audio] = {120, 0, ports.port(0), 0x22220000};
    // The controller's side of a channel's start: the maker broadcast, then
    // the model reply that builds the face.
    auto broadcast = [&](int n) {
        QTRY_VERIFY_WITH_TIMEOUT(dock->connMask() & (1 << n), NetWaitMs);
        ctrl[n].send(prefixed(veltWire(0, 1, far)));
        QTRY_VERIFY_WITH_TIMEOUT(dock->panel(n), NetWaitMs);
    };
    auto announce = [&](int n) {
        broadcast(n);
        if (QTest::currentTestFailed())
            return;
        ctrl[n].send(prefixed(hex("800e0007") + QByteArray("M25RHF9AN5AE")));
        QTRY_VERIFY_WITH_TIMEOUT(dock->panel(n)->hasFace(), NetWaitMs);
    };
    // Controllers n < count close their connections and take the engine's
    // next retry.
    auto restart = [&](int count, int retry) {
        for (int n = 0; n < count; ++n) {
            QVERIFY(ctrl[n].setRefusing(true));
            ctrl[n].closeCurrent();
        }
        for (int n = 0; n < count; ++n)
            QTRY_VERIFY_WITH_TIMEOUT(!dock->panel(n), NetWaitMs);
        for (int n = 0; n < count; ++n) {
            QVERIFY(ctrl[n].setRefusing(false));
            auto *timer = net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n));
            QVERIFY(timer);
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), NetWaitMs);
        }
        clock.advanceMs(TNetXcmpConn::retryDelayMs(retry));
        for (int n = 0; n < count; ++n)
            QVERIFY(QMetaObject::invokeMethod(net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n)),
                                              "timeout"));
    };
    for (int n = 0; n < Panels; ++n) {
        net.setCfg(uchar(n), cfg(ctrl[n].port()));
        dock->channelButton(n)->setChecked(true);
    }
    for (int n = 0; n < Panels; ++n) {
        announce(n);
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

    restart(Restarted, 1);
    if (QTest::currentTestFailed())
        return;
    if (before == AreaResized) {
        mdi.resize(1100, 760);
        QCoreApplication::processEvents();
    }
    if (before == LostBeforeFace) {
        // Panel 0 comes and goes again before its face arrived.
        QTRY_COMPARE_WITH_TIMEOUT(ctrl[0].connections(), 2, NetWaitMs);
        broadcast(0);
        QCoreApplication::processEvents();
        restart(1, 2);
        if (QTest::currentTestFailed())
            return;
    }
    for (int n = 0; n < Restarted; ++n) {
        QTRY_COMPARE_WITH_TIMEOUT(ctrl[n].connections(), n == 0 && before == LostBeforeFace ? 3 : 2, NetWaitMs);
        announce(n);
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
    dock.reset();
}

QTEST_MAIN(TestTermLoop)
#include "tst_termloop.moc"
