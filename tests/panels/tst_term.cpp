/*
 * Drives a dock of eight radio channels, its radio panels and its group panel, with the network
 * and audio engines played by the test. Messages put into a channel's receive FIFO go in, and what
 * comes out is read from signal spies, the transmit FIFO and the widgets. The dock reads a channel
 * until a broadcast names a panel class, then the panel's own client takes over that FIFO. A panel
 * must be ready and have its own RTP target before it sends keys, so most tests first bring a
 * channel to that state. The table rows cover the dock, the remaining slots single panels and the
 * group.
 */
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "support/TNetTestSetup.h"
#include "support/TScriptedDialogs.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TGraphicsLed.h"
#include "terminal/panels/TTermAud.h"
#include "terminal/panels/TTermDm.h"
#include "terminal/panels/TTermGm.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/TTermSm.h"
#include "terminal/panels/WTerm.h"

#include "panels/TPanelRig.h"

// Q_INIT_RESOURCE declares an external function, so it cannot be used inside a namespace. This
// wrapper therefore stays at global scope, outside the anonymous namespace below.
static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {

using Case = std::function<void(Rig &)>;

// Channel ch up and ready with a GM face: its PTT key works.
TTermRad *withFace(Rig &r, int ch)
{
    // openUp comes first because a panel that is not up sends no keys.
    TTermRad *p = r.openUp(ch);
    r.put(ch, hex("800e0007") + QByteArray("M25RHF9AN5AE"));
    // Empties the send FIFO of whatever the model reply caused, so a later comparison sees only
    // the frames of the step under test.
    TNetTestSetup::drain(r.tx(ch));
    return p;
}

// How many connections o's signal has (QObject::receivers, reached through
// a member pointer: it is protected).
struct Receivers : QObject
{
    static int of(const QObject *o, const char *signal)
    {
        // Naming the member through Receivers satisfies the protected access check, yet the
        // pointer's type is still a QObject member. That is why it can be called on any QObject,
        // not just on a Receivers.
        int (QObject::*count)(const char *) const = &Receivers::receivers;
        return (o->*count)(signal);
    }
};

} // namespace

// Needed for Case to travel through QVariant, which is how addColumn, newRow and QFETCH carry it.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Case)

class TestTerm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the other slots, so the icons compared with :/images files can be
        // loaded by then.
        initResources();
        // The spies store signal arguments as QVariant. Registering the types lets a row read a
        // target back with value<TNetRtpTarget>().
        qRegisterMetaType<TNetRtpTarget>();
        qRegisterMetaType<TNetSts_Enum>();
    }

    // QtTest pairs this slot with dock() by the _data suffix and runs dock() once for each row.
    void dock_data();
    void dock();
    void dockLayout();

    void baseHandshake();
    void baseRtpSrc();
    void baseKeys();
    void keyTest();
    void keyTestPuiOne();
    void readyCleared();
    void closeEventStopsClients();

    void group();
    void transitPanel();
    void panelClasses();
};

// Each row is a whole test body that gets a fresh Rig from dock(), so rows share no state and
// their order does not matter. A QCOMPARE or QVERIFY that fails returns from the row's lambda,
// which ends that row.
void TestTerm::dock_data()
{
    QTest::addColumn<Case>("run");

    QTest::newRow("class 2 on channel 2") << Case([](Rig &r) {
        r.start(2);
        QCOMPARE(r.run.size(), 1);
        QCOMPARE(r.run.at(0).at(0).toInt(), 2);
        QVERIFY(r.run.at(0).at(1).toBool());
        r.put(2, hex("000e07"));            // before the broadcast: dropped
        QVERIFY(!r.dock.panel(2));
        // The early message was taken out of the FIFO, not left waiting; otherwise it would be
        // read ahead of the broadcast.
        QVERIFY(TNetTestSetup::drain(r.rx(2)).isEmpty());
        r.put(2, velt(2, false, target(4000)));
        auto *gm = qobject_cast<TTermGm *>(r.dock.panel(2));
        QVERIFY(gm);
        QCOMPARE(gm->objectName(), QStringLiteral("TTermGm"));
        QCOMPARE(gm->windowTitle(), r.dock.channelButton(2)->text());
        QCOMPARE(r.mdi.subWindowList().size(), 1);
        QVERIFY(gm->testAttribute(Qt::WA_DeleteOnClose));
        // Expected mute list for the other seven channels in rising order: with channel 2 left out
        // it is 0:0, 1:0, 3:0 and so on to 7:0. Only the first seven recorded levels are compared,
        // as the new panel's own level may follow.
        QStringList muted;
        for (int j = 0; j < 8; ++j)
            if (j != 2)
                muted.append(QStringLiteral("%1:0").arg(j));
        QCOMPARE(r.levels().mid(0, 7), muted);
        QCOMPARE(r.ptt.last().at(0).toInt(), 2);
        QVERIFY(!r.ptt.last().at(1).toBool());
        // Later messages belong to the panel's client, not the dock.
        r.put(2, velt(3, false, target(4000)));
        // The second broadcast names class 3, but the panel stays the class 2 one. The empty FIFO
        // shows that the message was still consumed.
        QCOMPARE(r.dock.panel(2), gm);
        QVERIFY(TNetTestSetup::drain(r.rx(2)).isEmpty());
    });

    QTest::newRow("class 7: no panel until restarted") << Case([](Rig &r) {
        r.start(1);
        r.put(1, velt(7, true, target(4000)));
        QVERIFY(!r.dock.panel(1));
        QVERIFY(r.mdi.subWindowList().isEmpty());
        r.put(1, velt(1, true, target(4000)));   // no longer read
        QVERIFY(!r.dock.panel(1));
        // Exactly one message is left: the class 7 broadcast was consumed and ended the reading,
        // the class 1 broadcast after it was not touched.
        QCOMPARE(TNetTestSetup::drain(r.rx(1)).size(), 1);
        // Unchecking and checking the button restarts the channel, and the dock listens for a
        // broadcast again.
        r.dock.channelButton(1)->setChecked(false);
        r.dock.channelButton(1)->setChecked(true);
        r.put(1, velt(1, true, target(4000)));
        QVERIFY(qobject_cast<TTermSm *>(r.dock.panel(1)));
    });

    QTest::newRow("short messages dropped") << Case([](Rig &r) {
        r.start(4);
        // One and two bytes are too short to hold the class, which is the third byte. The dock
        // drops them and keeps listening, so the next message can still open the panel.
        r.put(4, hex("bf"));
        r.put(4, hex("bfff"));
        QVERIFY(!r.dock.panel(4));
        r.put(4, hex("bfff03"));   // three bytes name a class; the panel ignores the rest
        auto *dm = qobject_cast<TTermDm *>(r.dock.panel(4));
        QVERIFY(dm);
        QVERIFY(!dm->getRdy());
    });

    QTest::newRow("NetSts_On / Off with and without a panel") << Case([](Rig &r) {
        emit r.net.setSts(6, NetSts_On);
        QVERIFY(isGreen(r.dock.channelLed(6)));
        // The mask has one bit for each connected channel: channel 6 gives 1 << 6, which is 64.
        QCOMPARE(r.dock.connMask(), quint16(1 << 6));
        emit r.net.setSts(6, NetSts_Off);   // never had a panel: LED only
        QVERIFY(!isGreen(r.dock.channelLed(6)));

        r.dock.groupButton()->setEnabled(true);
        // QPointer turns null when the object is destroyed. That separates two moments: the dock
        // forgetting a panel at once, and the deletion that follows in flushDeletes().
        QPointer<TTermRad> p = r.open(3, WTerm::ClassGm, true);
        r.dock.groupButton()->setChecked(true);
        QPointer<TTermGrp> g = r.dock.groupPanel();
        QVERIFY(g);
        QVERIFY(g->radioButton(3).isEnabled());
        emit r.net.setSts(3, NetSts_On);
        emit r.net.setSts(3, NetSts_Off);
        QVERIFY(!r.dock.panel(3));
        QVERIFY(!r.dock.groupPanel());     // the last panel went
        // Off removes the panel but leaves the button checked, so the channel keeps waiting for
        // the next broadcast. The group button keeps its state too, which is why the group panel
        // returns below without another click.
        QVERIFY(r.dock.channelButton(3)->isChecked());
        QVERIFY(!isGreen(r.dock.channelLed(3)));
        QVERIFY(r.dock.groupButton()->isChecked());
        QVERIFY(r.dock.groupButton()->isEnabled());
        flushDeletes();
        QVERIFY(p.isNull());
        QVERIFY(g.isNull());
        QVERIFY(r.mdi.subWindowList().isEmpty());
        // The next broadcast makes a new panel; its RdyRad a new group.
        r.put(3, velt(2, true, target(4000)));
        QVERIFY(r.dock.panel(3));
        QVERIFY(r.dock.groupPanel());
        QVERIFY(r.dock.groupPanel()->radioButton(3).isEnabled());
    });

    QTest::newRow("panels coming and going leave no connections behind") << Case([](Rig &r) {
        TFifo *in = r.rx(3);
        r.start(3);
        // Baseline taken with the channel started and no panel. Every round has to end in that
        // same state for the counts after the loop to be comparable.
        const int gone = Receivers::of(in, SIGNAL(destroyed()));
        const int data = Receivers::of(in, SIGNAL(Data()));
        for (int i = 0; i < 10; ++i) {
            // i % 4 goes through classes 0 to 3, so ten rounds build classes 0 and 1 three times
            // and classes 2 and 3 twice.
            r.put(3, velt(i % 4, true, target(4000)));
            QVERIFY(r.dock.panel(3));
            emit r.net.setSts(3, NetSts_Off);
            // The deferred deletion has to happen inside the round, since a panel still waiting to
            // be deleted could keep its connections and raise the counts.
            flushDeletes();
            r.dock.channelButton(3)->setChecked(false);
            r.dock.channelButton(3)->setChecked(true);
        }
        QCOMPARE(Receivers::of(in, SIGNAL(destroyed())), gone);
        QCOMPARE(Receivers::of(in, SIGNAL(Data())), data);
        r.put(3, velt(2, true, target(4000)));
        QVERIFY(qobject_cast<TTermGm *>(r.dock.panel(3)));
    });

    QTest::newRow("two panels, one goes: group keeps the other") << Case([](Rig &r) {
        r.open(0, WTerm::ClassGm, true);
        r.open(5, WTerm::ClassSm, true);
        r.dock.groupButton()->setChecked(true);
        TTermGrp *g = r.dock.groupPanel();
        g->radioButton(0).setChecked(true);
        g->radioButton(5).setChecked(true);
        emit r.net.setSts(5, NetSts_Off);
        // The group panel must be the same object, not a rebuilt one, or the remaining member's
        // check mark would be lost.
        QCOMPARE(r.dock.groupPanel(), g);
        QVERIFY(!g->radioButton(5).isEnabled());
        QVERIFY(!g->radioButton(5).isChecked());
        QVERIFY(g->radioButton(0).isChecked());
    });

    QTest::newRow("last button unchecked closes the group") << Case([](Rig &r) {
        r.open(1, WTerm::ClassGm, true);
        // Channel 2 is started but gets no broadcast, so it has a checked button and no panel. It
        // shows that the group depends on checked buttons here: it outlives the uncheck of channel
        // 1 and goes with channel 2.
        r.start(2);
        QVERIFY(r.dock.groupButton()->isEnabled());
        r.dock.groupButton()->setChecked(true);
        QVERIFY(r.dock.groupPanel());
        r.dock.channelButton(1)->setChecked(false);
        QVERIFY(r.dock.groupPanel());
        r.dock.channelButton(2)->setChecked(false);
        QVERIFY(!r.dock.groupPanel());
        QVERIFY(!r.dock.groupButton()->isChecked());
        QVERIFY(!r.dock.groupButton()->isEnabled());
        QCOMPARE(r.run.last().at(0).toInt(), 2);
        QVERIFY(!r.run.last().at(1).toBool());
    });

    QTest::newRow("AUDIO port 0") << Case([](Rig &r) {
        // With port 0 the target is still passed on, but audio is started with false and the
        // channel's level is 0.
        r.open(7, WTerm::ClassGm, true, 0);
        QCOMPARE(r.levels().last(), QStringLiteral("7:0"));
        QCOMPARE(r.audRun.size(), 1);
        QCOMPARE(r.audRun.at(0).at(0).toInt(), 7);
        QVERIFY(!r.audRun.at(0).at(1).toBool());
        QCOMPARE(r.dst.size(), 1);
        QCOMPARE(r.dst.at(0).at(0).toInt(), 7);
        QVERIFY(r.dst.at(0).at(1).value<TNetRtpTarget>() == target(0));
    });

    QTest::newRow("ready with audio") << Case([](Rig &r) {
        r.open(2, WTerm::ClassGm, true, 4444);
        QCOMPARE(r.audRun.size(), 1);
        QVERIFY(r.audRun.at(0).at(1).toBool());
        QVERIFY(r.dst.at(0).at(1).value<TNetRtpTarget>() == target(4444));
        // The own target reaches the panel, which announces itself.
        emit r.net.rtpSrc(2, target(5002, 0x3333));
        QVERIFY(r.dock.panel(2)->isUp());
        emit r.net.rtpSrc(6, target(5006));   // no panel: ignored
    });

    QTest::newRow("group activation levels") << Case([](Rig &r) {
        TTermRad *a = r.openUp(1);
        r.openUp(4);
        r.dock.groupButton()->setChecked(true);
        TTermGrp *g = r.dock.groupPanel();
        g->radioButton(1).setChecked(true);
        r.clearSpies();
        // Calls the slot by name through the meta-object, so the row does not depend on real
        // window activation.
        QVERIFY(QMetaObject::invokeMethod(&r.dock, "mdiActive", Q_ARG(QMdiSubWindow *, g)));
        // With the group active, a checked member gets its own volume (0.5) and a panel that is
        // not a member gets 0. Channels without a panel get no level at all.
        QCOMPARE(r.levels(), (QStringList{"1:0.5", "4:0"}));
        r.clearSpies();
        QVERIFY(QMetaObject::invokeMethod(&r.dock, "mdiActive", Q_ARG(QMdiSubWindow *, a)));
        // With a radio panel active all eight channels get a level, and the active one comes last.
        QCOMPARE(r.levels().size(), 8);
        QCOMPARE(r.levels().last(), QStringLiteral("1:0.5"));
        r.clearSpies();
        // No active window leaves the levels as they are.
        QVERIFY(QMetaObject::invokeMethod(&r.dock, "mdiActive", Q_ARG(QMdiSubWindow *, nullptr)));
        QVERIFY(r.lvl.isEmpty());
    });

    QTest::newRow("VOX without an active window") << Case([](Rig &r) {
        // The key must be able to work here. Otherwise the row would pass because of a dead key
        // and not because no window is active.
        withFace(r, 0);
        r.dock.groupButton()->setChecked(true);
        TTermGrp *g = r.dock.groupPanel();
        g->radioButton(0).setChecked(true);
        r.mdi.setActiveSubWindow(nullptr);
        r.clearSpies();
        emit r.aud.inpVox(true);           // nothing
        QVERIFY(!g->pttKey().isChecked());
        QVERIFY(!r.dock.panel(0)->getPtt());
        QVERIFY(r.ptt.isEmpty());
    });

    QTest::newRow("VOX, group panel active") << Case([](Rig &r) {
        withFace(r, 0);
        withFace(r, 1);
        r.dock.groupButton()->setChecked(true);
        TTermGrp *g = r.dock.groupPanel();
        g->radioButton(1).setChecked(true);
        r.mdi.setActiveSubWindow(g);
        // The row means nothing if the activation did not take, so it is checked first. The spies
        // are cleared afterwards to drop the signals that activation itself caused.
        QCOMPARE(r.mdi.activeSubWindow(), g);
        r.clearSpies();
        emit r.aud.inpVox(true);           // the group's key, and so its member's
        QVERIFY(g->pttKey().isChecked());
        QVERIFY(r.dock.panel(1)->getPtt());
        QVERIFY(!r.dock.panel(0)->getPtt());
        QCOMPARE(r.ptt.size(), 1);
        QCOMPARE(r.ptt.last().at(0).toInt(), 1);
        QVERIFY(r.ptt.last().at(1).toBool());
    });

    QTest::newRow("VOX, radio panel active") << Case([](Rig &r) {
        withFace(r, 2);
        TTermRad *p = withFace(r, 3);
        r.mdi.setActiveSubWindow(p);
        QCOMPARE(r.mdi.activeSubWindow(), p);
        r.clearSpies();
        emit r.aud.inpVox(true);
        QVERIFY(p->getPtt());
        QVERIFY(!r.dock.panel(2)->getPtt());
        QCOMPARE(r.ptt.size(), 1);
        QCOMPARE(r.ptt.last().at(0).toInt(), 3);
        QVERIFY(r.ptt.last().at(1).toBool());
        // The same frame that puiPressed(1) sends in baseKeys(): key 1 in the fourth data byte
        // group, then 01 for pressed.
        QCOMPARE(TNetTestSetup::drain(r.tx(3)), (QList<QByteArray>{hex("b40500000001010003")}));
    });

    QTest::newRow("VOX off releases every key") << Case([](Rig &r) {
        withFace(r, 0);
        withFace(r, 1);
        withFace(r, 2);
        r.dock.groupButton()->setChecked(true);
        TTermGrp *g = r.dock.groupPanel();
        g->radioButton(0).setChecked(true);
        g->setPtt(true);                   // presses panel 0
        r.dock.panel(2)->setPtt(true);
        // Bits 0 and 2 are set, 1 + 4 = 5: channel 0 was pressed through the group and channel 2
        // directly. Channel 1 has a working key but was not pressed, so it must not show up among
        // the releases.
        QCOMPARE(r.dock.pttMask(), quint16(0x5));
        r.clearSpies();
        emit r.aud.inpVox(false);
        QVERIFY(!g->pttKey().isChecked());
        for (int ch = 0; ch < 3; ++ch)
            QVERIFY(!r.dock.panel(ch)->getPtt());
        QCOMPARE(r.dock.pttMask(), quint16(0));
        QStringList released;
        for (const QList<QVariant> &a : qAsConst(r.ptt))
            released.append(QStringLiteral("%1:%2").arg(a.at(0).toInt()).arg(a.at(1).toBool() ? "on" : "off"));
        // Sorted because the order in which the keys are released is not part of the rule.
        released.sort();
        QCOMPARE(released, (QStringList{"0:off", "2:off"}));
    });

    QTest::newRow("errNet") << Case([](Rig &r) {
        // Has to exist before the error is raised, as it records the message boxes instead of
        // leaving them waiting for a user.
        TScriptedDialogs dialogs;
        r.dock.setWindowTitle(QStringLiteral(" Терминал"));
        r.start(0);
        // Channels run from 0 to 7, so an error for channel 8 opens no box.
        emit r.net.errHost(8, -1);
        QVERIFY(dialogs.boxes.isEmpty());
        emit r.net.errHost(0, -1);
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes.at(0).title, QStringLiteral(" Терминал"));
        // The escape \x63 is a Latin c, not the Cyrillic letter that looks the same; the strings
        // are compared by code, so typing the Cyrillic one would fail. The text counts radios from
        // 1, so channel 0 is shown as 1.
        QCOMPARE(dialogs.boxes.at(0).text,
                 QStringLiteral("Отключено \x63оединение с радиостанцией 1. Ошибка IP host=-1."));
        QVERIFY(!r.dock.channelButton(0)->isChecked());
        QVERIFY(!r.run.last().at(1).toBool());
    });

    QTest::newRow("Enable false on a running channel") << Case([](Rig &r) {
        r.start(5);
        r.run.clear();
        r.dock.Enable(5, false);
        QCOMPARE(r.run.size(), 1);
        QCOMPARE(r.run.at(0).at(0).toInt(), 5);
        QVERIFY(!r.run.at(0).at(1).toBool());
        QVERIFY(!r.dock.channelButton(5)->isEnabled());
        // Enable(false) stops the channel and disables the button but leaves it checked, unlike
        // stsCfg in the next row, which also unchecks it.
        QVERIFY(r.dock.channelButton(5)->isChecked());
        r.dock.Enable(8, true);            // channel 8 and above: ignored
        r.dock.Enable(200, false);
        QCOMPARE(r.run.size(), 1);
    });

    QTest::newRow("stsCfg renames and stops") << Case([](Rig &r) {
        r.start(3);
        r.run.clear();
        emit r.net.stsCfg(3, false, QStringLiteral("Пульт"));
        QCOMPARE(r.dock.channelButton(3)->text(), QStringLiteral("Пульт"));
        QVERIFY(!r.dock.channelButton(3)->isChecked());
        QVERIFY(!r.dock.channelButton(3)->isEnabled());
        QVERIFY(!r.run.isEmpty());
        QVERIFY(!r.run.last().at(1).toBool());
        // No check follows: channel 9 is outside the dock and the call only has to return.
        emit r.net.stsCfg(9, true, QStringLiteral("x"));
    });

    QTest::newRow("panel closed by its close button") << Case([](Rig &r) {
        QPointer<TTermRad> p = r.open(6, WTerm::ClassAud, true);
        QVERIFY(p);
        // Unchecking stops the channel; the engine's Off follows at once.
        QObject::connect(&r.dock, &WTerm::netRun, &r.net, [&r](uchar num, bool en) {
            if (!en)
                emit r.net.setSts(num, NetSts_Off);
        });
        p->close();
        QVERIFY(!r.dock.channelButton(6)->isChecked());
        QVERIFY(!r.dock.panel(6));
        // The panel is still inside its own close() when Off arrives. Deleting it right there
        // would destroy an object whose method is running.
        QVERIFY(p);                      // deferred
        flushDeletes();
        QVERIFY(p.isNull());
        // Off, then a new broadcast before the event loop runs: a new panel.
        r.start(6);
        QPointer<TTermRad> q = r.dock.panel(6);
        QVERIFY(!q);
        r.put(6, velt(0, true, target(4000)));
        q = r.dock.panel(6);
        QVERIFY(q);
        emit r.net.setSts(6, NetSts_Off);
        r.put(6, velt(2, true, target(4000)));
        QVERIFY(r.dock.panel(6));
        // The old panel is not deleted until flushDeletes(), so both objects are alive here and
        // the new one cannot have reused the old address.
        QVERIFY(r.dock.panel(6) != q.data());
        flushDeletes();
        QVERIFY(q.isNull());
    });

    QTest::newRow("close all windows") << Case([](Rig &r) {
        r.open(0, WTerm::ClassGm, true);
        r.open(1, WTerm::ClassAud, true);
        r.dock.groupButton()->setChecked(true);
        // Two radio panels and the group panel.
        QCOMPARE(r.mdi.subWindowList().size(), 3);
        QObject::connect(&r.dock, &WTerm::netRun, &r.net, [&r](uchar num, bool en) {
            if (!en)
                emit r.net.setSts(num, NetSts_Off);
        });
        r.mdi.closeAllSubWindows();
        flushDeletes();
        QVERIFY(r.mdi.subWindowList().isEmpty());
        QVERIFY(!r.dock.groupPanel());
        QVERIFY(!r.dock.panel(0) && !r.dock.panel(1));
    });
}

void TestTerm::dock()
{
    QFETCH(Case, run);
    // Built anew for each row and destroyed after it, together with its spies, FIFOs and widgets.
    Rig r;
    run(r);
}

void TestTerm::dockLayout()
{
    Rig r;
    for (int n = 0; n < 8; ++n) {
        QPushButton *b = r.dock.channelButton(n);
        QCOMPARE(b->text(), QStringLiteral("Радио %1").arg(n + 1));
        QVERIFY(b->isCheckable());
        QCOMPARE(b->size(), QSize(70, 23));
        QCOMPARE(r.dock.channelLed(n)->size(), QSize(15, 15));
        QCOMPARE(r.dock.channelLed(n)->count(), quint8(1));
    }
    QCOMPARE(r.dock.groupButton()->text(), QStringLiteral("Группа"));
    QVERIFY(!r.dock.groupButton()->isEnabled());
    // A second dock on the same engines, looked at before any channel is enabled. The last
    // argument is the level, which setMode() replaces.
    WTerm fresh(nullptr, &r.mdi, &r.net, &r.aud, &r.bank, 3);
    QVERIFY(!fresh.channelButton(0)->isEnabled());
    QCOMPARE(fresh.level(), 3);
    fresh.setMode(8);
    QCOMPARE(fresh.level(), 8);
}

// The panel's own side of the handshake, read from its XCMP send FIFO.
void TestTerm::baseHandshake()
{
    Rig r;
    TTermRad *p = r.open(2, WTerm::ClassGm, true, 4000);
    QVERIFY(p->getRdy());
    // Ready and up are separate: the broadcast made the panel ready, but it is up only once its
    // own target has arrived through rtpSrc.
    QVERIFY(!p->isUp());
    QVERIFY(p->getRtpDst() == target(4000));
    // A key before the own target: nothing.
    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 135)));
    QVERIFY(TNetTestSetup::drain(r.tx(2)).isEmpty());

    const TNetRtpTarget own = target(5002, 0x77770000);
    emit r.net.rtpSrc(2, own);
    const QList<QByteArray> sent = TNetTestSetup::drain(r.tx(2));
    // The order matters: the panel first announces its own target, then sends 000e07 to ask for
    // the model.
    QCOMPARE(sent, (QList<QByteArray>{hex("bfff0001") + wire(own), hex("000e07")}));

    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 135)));
    QVERIFY(QMetaObject::invokeMethod(p, "puiReleased", Q_ARG(int, 135)));
    // Key 135 is 0x87. The byte after it is the state, 01 for pressed and 00 for released, so the
    // two frames differ only there.
    QCOMPARE(TNetTestSetup::drain(r.tx(2)),
             (QList<QByteArray>{hex("b40500000087010003"), hex("b40500000087000003")}));
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=135->On"));
}

void TestTerm::baseRtpSrc()
{
    Rig r;
    TTermRad *p = r.open(3, WTerm::ClassGm, true);
    // An empty target must not bring the panel up, even though it is ready.
    emit r.net.rtpSrc(3, TNetRtpTarget{});     // services closed: stored only
    QVERIFY(!p->isUp());
    QVERIFY(TNetTestSetup::drain(r.tx(3)).isEmpty());

    const TNetRtpTarget first = target(5003, 0x1000);
    emit r.net.rtpSrc(3, first);
    QCOMPARE(TNetTestSetup::drain(r.tx(3)).size(), 2);
    emit r.net.rtpSrc(3, first);               // equal: nothing
    QVERIFY(TNetTestSetup::drain(r.tx(3)).isEmpty());
    emit r.net.rtpSrc(3, TNetRtpTarget{});     // zero while up: nothing
    QVERIFY(TNetTestSetup::drain(r.tx(3)).isEmpty());
    const TNetRtpTarget second = target(5013, 0x2000);
    emit r.net.rtpSrc(3, second);              // new ports: announced, no model request
    // A changed target is announced again, but the model is already requested, so one frame goes
    // out instead of two.
    QCOMPARE(TNetTestSetup::drain(r.tx(3)), (QList<QByteArray>{hex("bfff0001") + wire(second)}));
    emit r.net.rtpSrc(3, first);
    QCOMPARE(TNetTestSetup::drain(r.tx(3)), (QList<QByteArray>{hex("bfff0001") + wire(first)}));
}

void TestTerm::baseKeys()
{
    Rig r;
    TTermRad *p = r.openUp(1);
    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 1)));
    // With no test running, a key pressed by hand becomes the key of the test. testState() is the
    // state the next test step will send, as keyTestPuiOne() shows: after this press the test
    // begins with 01.
    QCOMPARE(p->testState(), 1);
    QCOMPARE(p->testPui(), 1);
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=1->Off"));
    QCOMPARE(TNetTestSetup::drain(r.tx(1)), (QList<QByteArray>{hex("b40500000001010003")}));
    QCOMPARE(p->getVolume(), 0.5);
}

void TestTerm::keyTest()
{
    Rig r;
    TTermRad *p = r.openUp(0);
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=82->Off"));
    QCOMPARE(p->testButton().text(), QStringLiteral("Старт"));
    QVERIFY(!p->testTimer().isActive());
    QCOMPARE(p->testPeriod().value(), 10.0);

    p->testButton().setChecked(true);
    QCOMPARE(p->testButton().text(), QStringLiteral("Стор"));
    QVERIFY(!p->testPeriod().isEnabled());
    // Key 82 is 0x52. The test starts with the released state, and the steps then alternate 00,
    // 01, 00.
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000052000003")}));
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=82->Off"));
    // For key 82 the two waits differ: the full period, 10 s, after a release and 100 ms after a
    // press. Key 1 waits the full period after both, see keyTestPuiOne().
    QCOMPARE(p->testTimer().interval(), 10000);
    QVERIFY(p->testTimer().isActive());

    auto *timer = p->findChild<QTimer *>(QStringLiteral("tstTimer"));
    QVERIFY(timer);
    // timeout is a private signal and cannot be emitted from here, so it is raised by name. The
    // direct connection runs the step before the next line, without waiting ten seconds.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000052010003")}));
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=82->On"));
    QCOMPARE(p->testTimer().interval(), 100);
    // A manual key goes out, the test keeps its state and label.
    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 92)));
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b4050000005c010003")}));
    QCOMPARE(p->testPui(), 82);
    // The last step sent 01, so the next one is to send 0. Had the manual key replaced the state
    // or the key, the frame after the next timeout would not be a release of 82.
    QCOMPARE(p->testState(), 0);
    QCOMPARE(p->testLabel().text(), QStringLiteral("PUI=82->On"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000052000003")}));
    QCOMPARE(p->testTimer().interval(), 10000);

    p->testButton().setChecked(false);
    QVERIFY(!p->testTimer().isActive());
    QCOMPARE(p->testButton().text(), QStringLiteral("Старт"));
    QVERIFY(p->testPeriod().isEnabled());

    p->testPeriod().setValue(0.1);
    p->testButton().setChecked(true);
    QCOMPARE(p->testTimer().interval(), 100);
    p->testButton().setChecked(false);
    // 0.29 has no exact binary value, so this guards the conversion from seconds to whole
    // milliseconds: it must give 290 and not 289.
    p->testPeriod().setValue(0.29);
    p->testButton().setChecked(true);
    QCOMPARE(p->testTimer().interval(), 290);
}

void TestTerm::keyTestPuiOne()
{
    Rig r;
    TTermRad *p = r.openUp(0);
    // Pressed before the test starts, so key 1 takes the place of the default 82. The drain then
    // removes the frame of this manual press.
    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 1)));
    TNetTestSetup::drain(r.tx(0));
    p->testPeriod().setValue(2);
    p->testButton().setChecked(true);
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000001010003")}));
    QCOMPARE(p->testTimer().interval(), 2000);
    auto *timer = p->findChild<QTimer *>(QStringLiteral("tstTimer"));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QCOMPARE(TNetTestSetup::drain(r.tx(0)), (QList<QByteArray>{hex("b40500000001000003")}));
    QCOMPARE(p->testTimer().interval(), 2000);

    // Not ready any more: the next step stops the test and sends nothing.
    r.put(0, velt(2, false, target(4000)));
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    // The panel had been up, so losing readiness alone is enough to stop the sending.
    QVERIFY(TNetTestSetup::drain(r.tx(0)).isEmpty());
    QVERIFY(!p->testButton().isChecked());
}

void TestTerm::readyCleared()
{
    Rig r;
    TTermRad *p = r.openUp(2);
    QSignalSpy rdy(p, &TTermRad::RdyRad);
    QCOMPARE(p->getVolume(), 0.5);
    r.put(2, velt(2, true, target(4100)));     // ready again: new target, no signal
    QVERIFY(p->getRtpDst() == target(4100));
    QCOMPARE(rdy.size(), 0);
    r.put(2, velt(2, false, target(4200)));
    QVERIFY(!p->getRdy());
    // A panel that is not ready reports volume 0, whatever its dial gave before.
    QCOMPARE(p->getVolume(), 0.0);
    QVERIFY(QMetaObject::invokeMethod(p, "puiPressed", Q_ARG(int, 135)));
    QVERIFY(TNetTestSetup::drain(r.tx(2)).isEmpty());
    r.put(2, velt(2, true, target(4300)));
    // The spy stood at 0 before the drop, so losing readiness and gaining it again gives one
    // signal in total.
    QCOMPARE(rdy.size(), 1);
    QVERIFY(r.dst.last().at(1).value<TNetRtpTarget>() == target(4300));
}

void TestTerm::closeEventStopsClients()
{
    Rig r;
    TTermRad *p = r.openUp(4);
    QSignalSpy del(p, &TTermRad::Delete);
    p->testButton().setChecked(true);
    TNetTestSetup::drain(r.tx(4));
    // The panel is deleted later, from the event loop, which does not run here. That is why p can
    // still be used after close().
    p->close();
    QCOMPARE(del.size(), 1);
    QVERIFY(!p->isUp());
    QVERIFY(!p->getRdy());
    QVERIFY(!r.tx(4)->IsRun());               // the client stopped its FIFO
    QVERIFY(!r.dock.channelButton(4)->isChecked());
    auto *timer = p->findChild<QTimer *>(QStringLiteral("tstTimer"));
    // A step that was already due when the panel closed must find it not ready and end the test.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QVERIFY(!p->testButton().isChecked());
}

void TestTerm::group()
{
    // The group panel works without a dock or engines: the calls a dock would make are made
    // directly, and the spies take its place as receiver.
    TTermGrp g;
    QSignalSpy rad(&g, &TTermGrp::RadChange);
    QSignalSpy ptt(&g, &TTermGrp::PttChange);
    QCOMPARE(g.radioButton(3).text(), QStringLiteral("Радио 4"));
    QVERIFY(!g.radioButton(3).isEnabled());
    QVERIFY(!g.pttKey().isEnabled());

    g.setPtt(true);                        // nobody checked: the key is disabled
    QVERIFY(!g.pttKey().isChecked());
    QVERIFY(ptt.isEmpty());

    g.setRad(3, true);
    QCOMPARE(rad.size(), 1);
    g.radioButton(3).setChecked(true);
    QVERIFY(g.isRad(3));
    QVERIFY(g.pttKey().isEnabled());
    g.pttKey().setChecked(true);
    QCOMPARE(ptt.last().at(0).toBool(), true);
    // QIcon has no comparison, so both icons are drawn at 16 pixels and compared as images.
    QCOMPARE(g.pttKey().icon().pixmap(16).toImage(), QIcon(":/images/gm_ptt_on.png").pixmap(16).toImage());

    ptt.clear();
    // Without members the key is disabled, but a pressed key must first be let go and reported.
    // Otherwise the radios would stay keyed with no way to release them from here.
    g.radioButton(3).setChecked(false);    // the only member goes
    QVERIFY(!g.pttKey().isEnabled());
    QVERIFY(!g.pttKey().isChecked());
    QVERIFY(!ptt.isEmpty());
    QCOMPARE(ptt.last().at(0).toBool(), false);
    QCOMPARE(g.pttKey().icon().pixmap(16).toImage(), QIcon(":/images/gm_ptt_off.png").pixmap(16).toImage());

    // A radio whose panel went: disabled and unchecked, RadChange again.
    g.radioButton(3).setChecked(true);
    g.pttKey().setChecked(true);
    rad.clear();
    ptt.clear();
    g.setRad(3, false);
    QVERIFY(!g.radioButton(3).isEnabled());
    QVERIFY(!g.isRad(3));
    QVERIFY(!g.pttKey().isChecked());
    // Only a lower bound: disabling the radio and unchecking it may each report a change.
    QVERIFY(rad.size() >= 1);
    QCOMPARE(ptt.last().at(0).toBool(), false);

    g.setRadText(3, QStringLiteral("Пульт"));
    QCOMPARE(g.radioButton(3).text(), QStringLiteral("Пульт"));
    QSignalSpy del(&g, &TTermGrp::Delete);
    g.close();
    QCOMPARE(del.size(), 1);
}

void TestTerm::transitPanel()
{
    Rig r;
    // The panel is opened, given its own target and drained, so that the rounds below see just the
    // answers to a model reply.
    auto *p = qobject_cast<TTermAud *>(r.open(1, WTerm::ClassAud, true));
    QVERIFY(p);
    emit r.net.rtpSrc(1, target(5001));
    TNetTestSetup::drain(r.tx(1));
    QSignalSpy vol(p, &TTermRad::VolumeChange);
    // The same model reply three times: each round must rebuild the face in place. The ids stay
    // 100 to 102 and the window count stays 1, so nothing piles up.
    for (int round = 0; round < 3; ++round) {
        r.put(1, hex("800e0007") + QByteArray("M25 anything"));
        QCOMPARE(TNetTestSetup::drain(r.tx(1)),
                 (QList<QByteArray>{hex("041580ff"), hex("04020101020000ff"),
                                    hex("0401010202")}));
        QCOMPARE(p->faceIds(), (QList<quint16>{100, 101, 102}));
        QCOMPARE(r.mdi.subWindowList().size(), 1);
    }
    // One volume report for each of the three rounds. The dial change below makes it four.
    QCOMPARE(vol.size(), 3);
    QSignalSpy lvl(&r.dock, &WTerm::audLvl);
    p->volumeDial().setValue(20);              // the dial's level goes out
    QCOMPARE(vol.size(), 4);
    // The dial runs from 0 to 100 and the level is its share of that: 20 gives 0.2.
    QCOMPARE(lvl.last().at(1).toDouble(), 0.2);
    p->volumeDial().setValue(33);
    QCOMPARE(p->modelLabel().text(), QStringLiteral("<b><bold>Транзит аудио</b>"));
    QCOMPARE(p->volumeDial().maximum(), 100);
    QCOMPARE(p->volumeDial().value(), 33);
    QCOMPARE(p->radioDisplay().size(), QSize(200, 70));
    QCOMPARE(p->radioDisplay().lines(), quint16(2));
    QVERIFY(p->radioDisplay().isActive());
    QVERIFY(!p->getPtt());
    p->setPtt(true);
    // This panel class has no transmit key, so the request leaves it unpressed.
    QVERIFY(!p->getPtt());
    // A display text reaches line 2 of the display (line byte 2).
    QByteArray text;
    for (QChar c : QStringLiteral("Hi") + QChar(0)) {
        // Each character goes out as two bytes, high byte first. With the closing zero, Hi becomes
        // 00 48 00 69 00 00.
        text.append(char(c.unicode() >> 8)).append(char(c.unicode()));
    }
    // The length counts bytes, not characters, so it is 6 here. It fills a single byte, which
    // limits the text this builds to 255 bytes.
    QByteArray disp = hex("b401") + char(2) + char(0) + char(0) + char(text.size()) + text;
    r.put(1, disp);
    const auto &line = p->radioDisplay().textLine(1);
    QCOMPARE(line.textList(), QStringList{"Hi"});
    qDebug() << p->minimumSize() << p->faceScene().sceneRect() << p->size();
    QVERIFY(r.mdi.subWindowList().at(0)->minimumSize().width() > 200);
}

void TestTerm::panelClasses()
{
    Rig r;
    // The second argument is the class from the broadcast. Channel and class are kept equal here,
    // so classes 0 to 3 map to Aud, Sm, Gm and Dm.
    QVERIFY(qobject_cast<TTermAud *>(r.open(0, 0)));
    QVERIFY(qobject_cast<TTermSm *>(r.open(1, 1)));
    QVERIFY(qobject_cast<TTermGm *>(r.open(2, 2)));
    QVERIFY(qobject_cast<TTermDm *>(r.open(3, 3)));
    QCOMPARE(r.dock.panel(3)->objectName(), QStringLiteral("TTermDm"));
    QCOMPARE(r.dock.panel(0)->windowIcon().pixmap(16).toImage(),
             QIcon(":/images/net_channel.png").pixmap(16).toImage());
    QCOMPARE(r.dock.panel(1)->serviceLevel(), 1);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestTerm)
#include "tst_term.moc"
