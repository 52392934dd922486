#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <memory>
#include <rapidcheck.h>
#include <rapidcheck/state.h>
#include <sstream>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "ui/TMdiTiler.h"
#include "support/TFixedNetClock.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TLoopbackXcmpPeer.h"
#include "support/TNetTestSetup.h"
#include "support/TXcbFocusThief.h"
#include "terminal/engine/TNetXcmpConn.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/WTerm.h"

static void initResources() { Q_INIT_RESOURCE(k516); }

// A walk over the dispatcher's window actions and the controllers'
// restarts: the dock on the real network engine, a loopback controller per
// channel, plain sub-windows beside the panels (a trace view's stand-in).
// A controller's going and its return are steps of their own, and so are a
// channel switched off and on: between them he acts on the windows shown.
// The model predicts every shown window's stacking order, state and normal
// place, the active window and the channels heard from his actions and from
// named rules for what the toolkit and the program do by themselves; it
// never takes them from the program. Where a rule cannot tell a detail (a
// tile's places, a place the toolkit gives back after a scroll) the step
// checks that the window lies inside the area instead.
//
// RapidCheck makes the walks (its state-machine tests) and prints the seed
// it used ("Using configuration: seed=..."). A walk that failed runs again
// with the same seed:
//   RC_PARAMS="seed=1234" tst_termwalk
// and the line RapidCheck prints after a failure (RC_PARAMS="reproduce=...")
// runs only the failing sequence. A long walk by hand:
//   RC_PARAMS="max_success=40 max_size=200" tst_termwalk
// Shrinking is off by default (each step costs a real restart); turn it on
// with noshrink=0. K516_WALK_TRACE=1 prints what each step left.
namespace {
const int WaitMs = 10000;
const int Channels = 4;
const char *const DefaultParams = "max_success=10 max_size=100 noshrink=1";

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray prefixed(const QByteArray &body)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), quint16(body.size()));
    return b + body;
}

QByteArray veltWire(const TNetRtpTarget &t)
{
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return hex("bfff0001") + entries;
}

// Runs events until done() holds, for at most WaitMs.
template <typename Done> bool waitUntil(Done done)
{
    QDeadlineTimer deadline(WaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(500);
    }
    return true;
}

#define WALK_ASSERT(cond, what)                                                                              \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            RC_FAIL(std::string(what) + " (" #cond ")");                                                     \
    } while (0)

// What the dispatcher should find of one window.
struct Win
{
    Qt::WindowStates state;
    QRect normal;     // in the area's contents; null where the model cannot tell
    QPoint scrolled;  // the area's scroll as it was minimized or maximized
};

const int HeardGroup = -2;   // the group panel's channels heard

// What the dispatcher should find, from his actions alone: the windows
// shown and the panels away, bottom to top (the group panel, kept above
// by the dock, apart); their states and normal places; the order the area
// made them in; the active window; the window he activated last; the
// channel heard (-1: none).
struct Expect
{
    QStringList order;
    QMap<QString, Win> wins;
    QSet<QString> away;
    QStringList created;
    QStringList history;   // the area's activation history, the latest first
    QString active;
    QString his;
    int heard = -1;
    bool group = false;   // the group panel shown
    bool maximizeNext = false;   // the area's, as a maximized window closed
    QSet<int> grouped;    // the channels ticked in it
};

QString showStates(Qt::WindowStates s)
{
    return s & Qt::WindowMinimized ? QStringLiteral("min") : s & Qt::WindowMaximized ? QStringLiteral("max")
                                                                                    : QStringLiteral("normal");
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

const QString GroupId = QStringLiteral("group");

// The dock, the engines and the controllers, and the plain windows.
struct Walk
{
    TNetTestSetup setup;
    TFixedNetClock clock{QDateTime(QDate(2024, 5, 6), QTime(12, 0))};
    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    TThreadAud aud{nullptr, &bank};
    QMdiArea mdi;
    TLoopbackXcmpPeer ctrl[Channels];
    int connections[Channels] = {};
    TLoopbackRtpPeer ports{1};
    std::unique_ptr<WTerm> dock;
    TMdiTiler *tiler = nullptr;
    TNetRtpTarget far;
    QMap<QString, QPointer<QMdiSubWindow>> plain;
    QMap<int, double> level;   // each channel's last level
    Expect e;
    static int steps;   // in all walks
    int walked = 0;     // in this one
    const bool trace = qEnvironmentVariableIsSet("K516_WALK_TRACE");

    Walk()
    {
        mdi.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        mdi.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        mdi.resize(1000, 700);
        mdi.show();
        tiler = new TMdiTiler(&mdi);
        dock.reset(new WTerm(nullptr, &mdi, &net, &aud, &bank, 1));
        QObject::connect(dock.get(), &WTerm::audLvl, [this](uchar n, double v) { level[n] = v; });
        far.entry[TNetRtpTarget::Audio] = {120, 0, ports.port(0), 0x22220000};
        for (int n = 0; n < Channels; ++n) {
            TTermNetCfg c = TNetTestSetup::cfg(ctrl[n].port());
            for (quint16 &t : c.rtcpTimer)
                t = 100;
            net.setCfg(uchar(n), c);
        }
    }
    ~Walk()
    {
        dock.reset();
        for (const QPointer<QMdiSubWindow> &w : plain)
            delete w.data();
    }

    static QString panelId(int n) { return QStringLiteral("p%1").arg(n); }
    static bool isPanel(const QString &id) { return id.startsWith(QLatin1Char('p')); }
    static int channelOf(const QString &id) { return isPanel(id) ? id.mid(1).toInt() : -1; }
    QString idOf(const QMdiSubWindow *w) const
    {
        if (!w)
            return QString();
        if (w == dock->groupPanel())
            return GroupId;
        for (int n = 0; n < Channels; ++n)
            if (dock->panel(n) == w)
                return panelId(n);
        for (auto i = plain.begin(); i != plain.end(); ++i)
            if (i.value() == w)
                return i.key();
        return QStringLiteral("?") + w->windowTitle();
    }
    QMdiSubWindow *win(const QString &id) const
    {
        if (id == GroupId)
            return dock->groupPanel();
        if (isPanel(id))
            return dock->panel(channelOf(id));
        return plain.value(id).data();
    }
    QPoint scroll() const
    {
        return QPoint(mdi.horizontalScrollBar()->value(), mdi.verticalScrollBar()->value());
    }
    Qt::WindowStates stateOf(const QString &id) const { return e.wins.value(id).state; }
    bool shown(const QString &id) const { return e.wins.contains(id) && !e.away.contains(id); }

    // ---- The rules for what the toolkit and the program do by themselves ----

    // A panel away is kept right above the window that was beneath it: a
    // window the toolkit moves takes the panels away kept above it along.
    QStringList withKept(const QString &id)
    {
        QStringList run;
        int at = e.order.indexOf(id);
        if (at < 0)
            return run;
        run << e.order.takeAt(at);
        while (at < e.order.size() && e.away.contains(e.order.at(at)))
            run << e.order.takeAt(at);
        return run;
    }

    // The area raises the window it activates, with the panels away kept
    // above it; his window then lies over them too, unless minimized (the
    // program moves no minimized window in the order: it keeps the place
    // the toolkit gives it, the panels away kept above it stay so).
    void raised(const QString &id)
    {
        if (id.isEmpty() || id == GroupId || !e.order.contains(id))
            return;
        e.order << withKept(id);
        if (stateOf(id) & Qt::WindowMinimized)
            return;
        e.order.removeAll(id);
        e.order << id;
    }

    // A window shown normal from maximized or minimized comes back to its
    // place; where the area was scrolled as it left the normal state or is
    // now, the toolkit's own account of the scroll decides (the place is
    // then only checked to lie inside the area).
    void backToNormal(const QString &id, const QPoint &scrolledNow)
    {
        Win &w = e.wins[id];
        if (w.state && (!w.scrolled.isNull() || !scrolledNow.isNull()))
            w.normal = QRect();
        w.state = Qt::WindowNoState;
    }
    void leaveNormal(const QString &id, Qt::WindowStates to, const QPoint &scrolledNow)
    {
        Win &w = e.wins[id];
        if (!w.state)
            w.scrolled = scrolledNow;
        w.state = to;
    }

    // A panel coming back minimized or maximized is shown at its normal
    // place first and leaves the normal state again there: the toolkit keeps
    // that place in the viewport as the area is scrolled at the return, not
    // as it was when he left the normal state.
    void leavesNormalAgain(const QString &id, const QPoint &scrolledThen)
    {
        Win &w = e.wins[id];
        if (w.state)
            w.scrolled = scrolledThen;
    }

    // The area activates id: it deactivates the others in the order it
    // made them; where one is maximized (or a maximized one closed before),
    // it shows every maximized one normal and maximizes id. The toolkit
    // raises each one it shows normal so and the one deactivated, with the
    // panels away kept above them, and lowers every minimized one in turn,
    // in the order it made them (the one made last lies lowest; only the
    // panels away kept under every window stay below); then id over them all.
    void activation(const QString &id, const QString &before, const QPoint &scrolledNow)
    {
        bool any = e.maximizeNext;
        e.maximizeNext = false;
        for (const QString &other : e.created)
            any = any || (other != id && shown(other) && stateOf(other) & Qt::WindowMaximized);
        for (const QString &other : QStringList(e.created)) {
            if (other == id || !shown(other))
                continue;
            const bool restored = any && stateOf(other) & Qt::WindowMaximized;
            if (restored)
                backToNormal(other, scrolledNow);
            if ((restored || other == before || stateOf(other) & Qt::WindowMinimized) && other != GroupId)
                lift(other);
        }
        if (any)
            leaveNormal(id, Qt::WindowMaximized, scrolledNow);
        raised(id);
    }
    void lift(const QString &id)
    {
        const QStringList run = withKept(id);
        if (!(stateOf(id) & Qt::WindowMinimized)) {
            e.order << run;
            return;
        }
        int at = 0;
        while (at < e.order.size() && e.away.contains(e.order.at(at)))
            ++at;
        for (const QString &r : run)
            e.order.insert(at++, r);
    }

    // The area's activation history: a window added goes first, not
    // activated; so does a window activated.
    void added(const QString &id)
    {
        e.created << id;
        e.history.prepend(id);
    }
    void firstInHistory(const QString &id)
    {
        e.history.removeAll(id);
        e.history.prepend(id);
    }

    // A window leaves the area; where it was the one that counts (the
    // active one for a window taken out, the first in the history for one
    // closed), the area activates the one made after it, the first where it
    // was the last. Returns that one.
    QString removed(const QString &id, bool counts)
    {
        const int at = e.created.indexOf(id);
        e.created.removeAll(id);
        e.history.removeAll(id);
        if (e.active == id)
            e.active.clear();
        // The last one gone, the area forgets a maximized one closed.
        if (e.created.isEmpty())
            e.maximizeNext = false;
        if (!counts || e.created.isEmpty())
            return QString();
        e.active = e.created.at(at < e.created.size() ? at : 0);
        firstInHistory(e.active);
        return e.active;
    }

    // The window he closes: deactivated first, it leaves the history's
    // choice; the area's activation for it is as his, maximized when the
    // closed one was.
    void closed(const QString &id, const QPoint &scrolledNow)
    {
        const bool wasMaximized = stateOf(id) & Qt::WindowMaximized;
        const bool first = e.history.value(0) == id;
        e.wins.remove(id);
        e.order.removeAll(id);
        e.maximizeNext = e.maximizeNext || wasMaximized;
        const QString next = removed(id, first);
        if (next.isEmpty())
            return;
        activation(next, QString(), scrolledNow);
        his(next);
    }

    // The dispatcher activates a shown window (a click on it).
    void activate(const QString &id)
    {
        const QPoint scrolled = scroll();
        const QString before = e.active;
        mdi.setActiveSubWindow(win(id));
        // The active window is not raised again, nor is the activation told;
        // his click on the one the area picked makes it his.
        if (before == id) {
            if (e.his != id) {
                QMdiSubWindow *w = win(id);
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 4));
                raised(id);
                his(id);
            }
            return;
        }
        activation(id, before, scrolled);
        his(id);
    }

    // His activation: his window, and the channel heard with it.
    void his(const QString &id)
    {
        firstInHistory(id);
        e.active = id;
        e.his = id;
        if (isPanel(id))
            e.heard = channelOf(id);
        else if (id == GroupId)
            e.heard = HeardGroup;
    }

    // A channel whose panel goes or comes back leaves the group panel's
    // radios ticked.
    void leavesGroup(int n) { e.grouped.remove(n); }

    // A panel goes: noted where it was; the area's activation in its place
    // is not his, nor raised; the level moves with it only when the channel
    // heard went for good (then it is his pick: not his window, but heard).
    void panelGoes(int n, bool forGood)
    {
        const QString id = panelId(n);
        e.away << id;
        const QString picked = removed(id, e.active == id);
        leavesGroup(n);
        if (forGood && e.heard == n) {
            e.heard = -1;
            if (isPanel(picked))
                e.heard = channelOf(picked);
            else if (picked == GroupId)
                e.heard = HeardGroup;
        }
    }
    // The group panel closes with the last panel shown.
    void groupCheck()
    {
        bool any = false;
        for (int n = 0; n < Channels; ++n)
            any = any || shown(panelId(n));
        if (!any && e.group) {
            e.group = false;
            e.away << GroupId;
            removed(GroupId, e.active == GroupId);
        }
    }

    // A panel comes back: its kept place, state and place in the order; his
    // window active again.
    void panelReturns(int n, const QPoint &scrolledThen)
    {
        const QString id = panelId(n);
        e.away.remove(id);
        leavesNormalAgain(id, scrolledThen);
        added(id);
        leavesGroup(n);
        // The group panel opens again with the first panel ready.
        if (!e.group) {
            e.group = true;
            e.away.remove(GroupId);
            e.grouped.clear();
            added(GroupId);
            if (e.his == GroupId) {
                e.active = GroupId;
                firstInHistory(GroupId);
            }
        }
        // His window comes back active: nothing over it, his channel heard;
        // minimized, it keeps its kept place (the program raises no
        // minimized window: the toolkit keeps those under the others).
        if (e.his == id) {
            e.active = id;
            firstInHistory(id);
            e.heard = n;
            if (!(stateOf(id) & Qt::WindowMinimized)) {
                e.order.removeAll(id);
                e.order << id;
            }
        }
    }

    // "Разместить все": the windows shown and not minimized, in the order
    // the area made them, shown normal at places of the grid (which the
    // model leaves to the check that each lies inside the area) and raised
    // so, the active one last; the minimized ones stay under them. A panel
    // away stays right above the window that was beneath it, the active
    // window over them all; a minimized active one stays with the minimized
    // (the tile raises none of them, and his window minimized keeps the
    // place the toolkit gives minimized windows).
    void tiled()
    {
        QStringList minimized, grid;
        for (const QString &id : e.order)
            if (!e.away.contains(id) && stateOf(id) & Qt::WindowMinimized)
                minimized << id;
        const bool activeTiled = e.active != GroupId && shown(e.active) && !(stateOf(e.active) & Qt::WindowMinimized);
        for (const QString &id : e.created)
            if (id != GroupId && shown(id) && !(stateOf(id) & Qt::WindowMinimized) && id != e.active)
                grid << id;
        if (activeTiled)
            grid << e.active;
        QStringList placed = grid;
        if (shown(GroupId) && !(stateOf(GroupId) & Qt::WindowMinimized))
            placed << GroupId;
        for (const QString &id : placed) {
            e.wins[id].state = Qt::WindowNoState;
            e.wins[id].normal = QRect();
        }
        QStringList now = minimized + grid;
        int at = 0;
        for (const QString &id : e.order) {
            const int i = now.indexOf(id);
            if (i >= 0)
                at = i + 1;
            else if (e.away.contains(id))
                now.insert(at++, id);
        }
        e.order = now;
        if (activeTiled) {
            e.order.removeAll(e.active);
            e.order << e.active;
        }
    }

    // ---- What the program shows ----

    struct Seen
    {
        QStringList order;
        QMap<QString, Win> wins;
        QString active;
    };
    Seen seen() const
    {
        Seen s;
        for (QMdiSubWindow *w : mdi.subWindowList(QMdiArea::StackingOrder)) {
            const QString id = idOf(w);
            if (!w->isVisible())
                continue;
            if (id != GroupId)
                s.order << id;
            const Qt::WindowStates st = w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
            s.wins[id] = {st, w->geometry().translated(scroll()), QPoint()};
        }
        s.active = idOf(mdi.activeSubWindow());
        return s;
    }

    // The channels with a panel and a level.
    QList<int> heard() const
    {
        QList<int> out;
        for (int n = 0; n < Channels; ++n)
            if (dock->panel(n) && level.value(n) > 0.0)
                out << n;
        return out;
    }
    static QString listText(const QList<int> &l)
    {
        QStringList out;
        for (int n : l)
            out << QString::number(n);
        return out.join(QLatin1Char(' '));
    }
    QString heardText() const { return listText(heard()); }
    QList<int> heardExpected() const
    {
        QList<int> out;
        for (int n = 0; n < Channels; ++n)
            if (shown(panelId(n)) && (e.heard == n || (e.heard == HeardGroup && e.grouped.contains(n))))
                out << n;
        return out;
    }

    // Every channel on has its panel back with its face; nothing waits.
    bool settled() const
    {
        for (int n = 0; n < Channels; ++n) {
            if (!shown(panelId(n)))
                continue;
            const TTermRad *p = dock->panel(n);
            if (!p || !p->hasFace() || !p->isEnabled())
                return false;
        }
        return !mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    }
    void settle(const std::string &step)
    {
        WALK_ASSERT(waitUntil([this] { return settled(); }), step + ": the panels settle");
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The order without the windows minimized (where the toolkit keeps them
    // in the stack is its own) and without the panels away.
    QStringList stackOf(const QStringList &order) const
    {
        QStringList out;
        for (const QString &id : order)
            if (shown(id) && !(stateOf(id) & Qt::WindowMinimized))
                out << id;
        return out;
    }

    // Where the model cannot tell a place: inside what the area shows.
    bool insideArea(const QRect &contents) const
    {
        const QScrollBar *h = mdi.horizontalScrollBar();
        const QScrollBar *v = mdi.verticalScrollBar();
        const QRect room(QPoint(h->minimum(), v->minimum()),
                         mdi.viewport()->size() + QSize(h->maximum() - h->minimum(), v->maximum() - v->minimum()));
        return room.contains(contents.topLeft());
    }

    // The differences between what should be and what is, one a line.
    QString differences() const
    {
        const Seen s = seen();
        QStringList out;
        const QStringList want = stackOf(e.order);
        if (stackOf(s.order) != want)
            out << QStringLiteral("order %1, expected %2").arg(stackOf(s.order).join(' '), want.join(' '));
        for (auto i = e.wins.begin(); i != e.wins.end(); ++i) {
            if (e.away.contains(i.key()))
                continue;
            if (!s.wins.contains(i.key())) {
                out << i.key() + QStringLiteral(" not shown");
                continue;
            }
            const Win &now = s.wins[i.key()];
            if (now.state != i->state)
                out << QStringLiteral("%1 %2, expected %3").arg(i.key(), showStates(now.state), showStates(i->state));
            else if (!i->state && !i->normal.isNull() && now.normal != i->normal)
                out << QStringLiteral("%1 at %2, expected %3").arg(i.key(), rectText(now.normal), rectText(i->normal));
            else if (!i->state && i->normal.isNull() && !insideArea(now.normal))
                out << QStringLiteral("%1 at %2, outside the area").arg(i.key(), rectText(now.normal));
        }
        for (const QString &id : s.order)
            if (!e.wins.contains(id) || e.away.contains(id))
                out << id + QStringLiteral(" shown, expected away");
        if (s.active != e.active)
            out << QStringLiteral("%1 active, expected %2").arg(s.active, e.active);
        // His active window: nothing over it but the group panel; maximized,
        // on top of every normal window.
        if (s.active == e.his && !s.active.isEmpty() && s.active != GroupId && !(stateOf(s.active) & Qt::WindowMinimized)
            && stackOf(s.order).value(stackOf(s.order).size() - 1) != s.active)
            out << QStringLiteral("%1 active under %2").arg(s.active, stackOf(s.order).join(' '));
        if (bool(dock->groupPanel()) != e.group)
            out << QStringLiteral("group panel %1, expected %2").arg(dock->groupPanel() ? "shown" : "closed",
                                                                     e.group ? "shown" : "closed");
        if (heard() != heardExpected())
            out << QStringLiteral("heard [%1], expected [%2]").arg(heardText(), listText(heardExpected()));
        if (mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation))
            out << QStringLiteral("the area does not maximize activated windows");
        return out.join(QLatin1Char('\n'));
    }

    // Nothing of the panels given back lies over the group panel.
    QString overGroup(const QList<int> &back) const
    {
        const TTermGrp *g = dock->groupPanel();
        if (!g)
            return QString();
        const QList<QMdiSubWindow *> stack = mdi.subWindowList(QMdiArea::StackingOrder);
        QStringList out;
        for (int i = stack.indexOf(const_cast<TTermGrp *>(g)) + 1; i < stack.size(); ++i)
            for (int n : back)
                if (stack.at(i) == dock->panel(n) && !stack.at(i)->isMaximized()
                    && stack.at(i)->geometry().intersects(g->geometry()))
                    out << panelId(n);
        return out.join(QLatin1Char(' '));
    }

    void check(const std::string &step, const QList<int> &back = {})
    {
        ++steps;
        ++walked;
        const QString diff = differences();
        if (trace) {
            const Seen s = seen();
            QStringList states;
            for (const QString &id : s.order)
                states << id + QLatin1Char(':') + showStates(s.wins[id].state) + QLatin1Char('@')
                              + rectText(s.wins[id].normal);
            qInfo("step %d, %s: %s; %s active; heard %s; scrolled %d,%d; away %s", walked, step.c_str(),
                  qPrintable(states.join(' ')), qPrintable(s.active),
                  qPrintable(heardText()), scroll().x(), scroll().y(),
                  qPrintable(QStringList(e.away.values()).join(' ') + " model " + e.order.join(' ')));
        }
        const QString over = overGroup(back);
        if (!over.isEmpty())
            RC_FAIL("step " + std::to_string(walked) + ", " + step + ": over the group panel: " + over.toStdString());
        if (!diff.isEmpty())
            RC_FAIL("step " + std::to_string(walked) + ", " + step + ":\n" + diff.toStdString());
    }

    void connectChannel(int n)
    {
        WALK_ASSERT(waitUntil([&] { return ctrl[n].connections() == connections[n] + 1; }), "a controller connected");
        ++connections[n];
        WALK_ASSERT(waitUntil([&] { return dock->connMask() & (1 << n); }), "the channel up");
        WALK_ASSERT(ctrl[n].send(prefixed(veltWire(far))), "the maker broadcast sent");
        WALK_ASSERT(waitUntil([&] { return dock->panel(n) != nullptr; }), "the panel made");
    }
    void face(int n)
    {
        WALK_ASSERT(ctrl[n].send(prefixed(hex("800e0007") + QByteArray("M25RHF9AN5AE"))), "the model reply sent");
        WALK_ASSERT(waitUntil([&] { return dock->panel(n) && dock->panel(n)->hasFace(); }), "the panel's face");
    }

    // Another X client, on xcb.
    TXcbFocusThief thief;

    // Controllers in list close their connections and refuse the next until
    // the engine's retry: their panels go.
    void goAway(const QList<int> &list)
    {
        // Each connection held long enough to earn its retries back.
        clock.advanceMs(TNetXcmpConn::ConnectionHeldMs);
        for (int n : list) {
            WALK_ASSERT(ctrl[n].setRefusing(true), "a controller refusing");
            ctrl[n].closeCurrent();
        }
        for (int n : list)
            WALK_ASSERT(waitUntil([&] { return !dock->panel(n); }), "the panel gone");
    }
    // They listen again, the engine retries, they announce their radios.
    void comeBack(const QList<int> &list)
    {
        for (int n : list) {
            WALK_ASSERT(ctrl[n].setRefusing(false), "a controller listening");
            auto *timer = net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n));
            WALK_ASSERT(timer, "the retry timer");
            WALK_ASSERT(waitUntil([&] { return timer->isActive(); }), "a retry due");
        }
        clock.advanceMs(TNetXcmpConn::RetryMaxDelayMs);
        for (int n : list)
            QMetaObject::invokeMethod(net.findChild<QTimer *>(QStringLiteral("retryTimer%1").arg(n)), "timeout");
        for (int n : list)
            connectChannel(n);
        for (int n : list)
            face(n);
    }

    // A shown panel as the walk starts: each channel on, its panel moved to
    // a place of its own, the group panel open; panel 0 active.
    void start()
    {
        // The program holds the focus before his first action, as it does
        // once the window manager has shown it.
        if (thief.unavailable().isEmpty())
            WALK_ASSERT(thief.focusProgram(&mdi), "the focus: " + thief.unavailable().toStdString());
        for (int n = 0; n < Channels; ++n) {
            const QString id = panelId(n);
            e.wins[id] = {Qt::WindowNoState, QRect(), QPoint()};
            dock->channelButton(n)->setChecked(true);
            connectChannel(n);
            face(n);
            settle("start");
            TTermRad *p = dock->panel(n);
            p->move(20 + 150 * n, 20 + 60 * n);
            e.wins[id].normal = QRect(QPoint(20 + 150 * n, 20 + 60 * n), p->size());
            e.order << id;
            added(id);
        }
        dock->groupButton()->setChecked(true);
        WALK_ASSERT(dock->groupPanel(), "the group panel");
        dock->groupPanel()->move(560, 420);
        e.wins[GroupId] = {Qt::WindowNoState, QRect(QPoint(560, 420), dock->groupPanel()->size()), QPoint()};
        e.group = true;
        added(GroupId);
        settle("start");
        // Each panel was activated as it was shown, the group panel too.
        e.active = GroupId;
        activate(panelId(0));
        settle("start");
        check("start");
    }
};
int Walk::steps = 0;

// What the commands are drawn from: the channels on, the controllers
// away, the plain windows.
struct Model
{
    bool on[Channels] = {true, true, true, true};
    bool gone[Channels] = {};
    QList<int> plain;   // the open plain windows' numbers
    int made = 0;       // plain windows made so far
    bool shown(int n) const { return on[n] && !gone[n]; }
    int onCount() const { return int(std::count(std::begin(on), std::end(on), true)); }
};

using Cmd = rc::state::Command<Model, Walk>;

QString plainId(int k) { return QStringLiteral("w%1").arg(k); }

struct ActivatePanel : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.shown(n)); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        if (w.stateOf(id) & Qt::WindowMinimized)
            return;   // the restore below
        w.activate(id);
        w.settle("activate");
        w.check("activate panel " + std::to_string(n));
    }
    void show(std::ostream &os) const override { os << "activate panel " << n; }
};

struct ActivateGroup : Cmd
{
    void run(const Model &, Walk &w) const override
    {
        if (!w.e.group)
            return;
        w.activate(GroupId);
        w.settle("activate");
        w.check("activate the group panel");
    }
    void show(std::ostream &os) const override { os << "activate the group panel"; }
};

// He ticks a channel's radio in the group panel, or clears it.
struct GroupRadio : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.shown(n)); }
    void run(const Model &, Walk &w) const override
    {
        TTermGrp *g = w.dock->groupPanel();
        if (!g || !w.e.group)
            return;
        // His click lands on the group panel first.
        w.activate(GroupId);
        QPushButton &b = g->radioButton(n);
        WALK_ASSERT(b.isEnabled(), "the group panel's radio " + std::to_string(n) + " ready");
        b.click();
        if (!w.e.grouped.remove(n))
            w.e.grouped << n;
        w.settle("group radio");
        w.check("group radio " + std::to_string(n));
    }
    void show(std::ostream &os) const override { os << "tick radio " << n << " in the group panel"; }
};

struct ActivatePlain : Cmd
{
    int pick = *rc::gen::inRange(0, 1000);
    void checkPreconditions(const Model &m) const override { RC_PRE(!m.plain.isEmpty()); }
    void run(const Model &m, Walk &w) const override
    {
        const QString id = plainId(m.plain.at(pick % m.plain.size()));
        if (w.stateOf(id) & Qt::WindowMinimized)
            return;
        w.activate(id);
        w.settle("activate");
        w.check("activate " + id.toStdString());
    }
    void show(std::ostream &os) const override { os << "activate plain window #" << pick; }
};

struct OpenPlain : Cmd
{
    int x = *rc::gen::inRange(0, 800);
    int y = *rc::gen::inRange(0, 560);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.plain.size() < 3); }
    void apply(Model &m) const override { m.plain << m.made++; }
    void run(const Model &m, Walk &w) const override
    {
        const QString id = plainId(m.made);
        auto *sub = new QMdiSubWindow;
        sub->setWidget(new QWidget);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(QStringLiteral("Трасса %1").arg(m.made + 1));
        w.plain[id] = sub;
        w.mdi.addSubWindow(sub);
        sub->setGeometry(QRect(QPoint(x, y), QSize(200, 140)));
        // Where it is put, in the contents.
        const QPoint at = QPoint(x, y) + w.scroll();
        w.e.wins[id] = {Qt::WindowNoState, QRect(at, QSize(200, 140)), QPoint()};
        w.added(id);
        w.e.order << id;
        // Shown, the area activates it as his.
        const QPoint scrolled = w.scroll();
        const QString before = w.e.active;
        sub->show();
        w.activation(id, before, scrolled);
        w.his(id);
        w.settle("open");
        w.check("open " + id.toStdString());
    }
    void show(std::ostream &os) const override { os << "open a plain window at " << x << "," << y; }
};

struct ClosePlain : Cmd
{
    int pick = *rc::gen::inRange(0, 1000);
    void checkPreconditions(const Model &m) const override { RC_PRE(!m.plain.isEmpty()); }
    void apply(Model &m) const override { m.plain.removeAt(pick % m.plain.size()); }
    void run(const Model &m, Walk &w) const override
    {
        const QString id = plainId(m.plain.at(pick % m.plain.size()));
        const QPoint scrolled = w.scroll();
        // The focus out of the area first: where the toolkit passes it on
        // as the window goes (its own focus chain) would activate another.
        if (QWidget *f = QApplication::focusWidget())
            f->clearFocus();
        w.win(id)->close();
        WALK_ASSERT(waitUntil([&] { return !w.plain.value(id); }), "the window closed");
        w.plain.remove(id);
        w.closed(id, scrolled);
        w.settle("close");
        w.check("close " + id.toStdString());
    }
    void show(std::ostream &os) const override { os << "close plain window #" << pick; }
};

enum class Shown { Maximized, Minimized, Normal };

struct ShowPanel : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    Shown how = *rc::gen::element(Shown::Maximized, Shown::Minimized, Shown::Normal);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.shown(n)); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        TTermRad *p = w.dock->panel(n);
        const Qt::WindowStates was = w.stateOf(id);
        const QPoint scrolled = w.scroll();
        if (was & Qt::WindowMinimized) {
            // A click on a minimized panel's restore button: shown normal,
            // raised, and activated as his.
            const QString before = w.e.active;
            // His press on it, on the one the area picked, claims it.
            if (before == id && w.e.his != id)
                QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() / 2, 4));
            p->showNormal();
            w.backToNormal(id, scrolled);
            if (before != id)
                w.activation(id, before, scrolled);
            else
                w.raised(id);
            w.his(id);
            w.settle("show");
            w.check("restore panel " + std::to_string(n));
            return;
        }
        w.activate(id);
        const QPoint now = w.scroll();
        switch (how) {
        case Shown::Maximized:
            p->showMaximized();
            w.leaveNormal(id, Qt::WindowMaximized, now);
            break;
        case Shown::Minimized:
            p->showMinimized();
            w.leaveNormal(id, Qt::WindowMinimized, now);
            break;
        case Shown::Normal:
            p->showNormal();
            w.backToNormal(id, now);
            break;
        }
        w.settle("show");
        // Maximized, or back from it, the toolkit raises it; minimized, it
        // stays active.
        if (how != Shown::Minimized && (how == Shown::Maximized) != bool(was & Qt::WindowMaximized))
            w.raised(id);
        w.check("show panel " + std::to_string(n) + " " + std::to_string(int(how)));
    }
    void show(std::ostream &os) const override
    {
        os << (how == Shown::Maximized ? "maximize" : how == Shown::Minimized ? "minimize" : "restore")
           << " panel " << n;
    }
};

struct MovePanel : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    int x = *rc::gen::inRange(0, 760);
    int y = *rc::gen::inRange(0, 520);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.shown(n)); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        if (w.stateOf(id))
            return;   // only a normal window is dragged
        TTermRad *p = w.dock->panel(n);
        const QPoint scrolled = w.scroll();
        p->move(x, y);
        w.e.wins[id].normal = QRect(QPoint(x, y) + scrolled, p->size());
        w.settle("move");
        w.check("move panel " + std::to_string(n));
    }
    void show(std::ostream &os) const override { os << "move panel " << n << " to " << x << "," << y; }
};

struct SwitchOff : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override
    {
        const bool valid = m.shown(n) && m.onCount() > 1;
        RC_PRE(valid);
    }
    void apply(Model &m) const override { m.on[n] = false; }
    void run(const Model &, Walk &w) const override
    {
        w.dock->channelButton(n)->setChecked(false);
        WALK_ASSERT(waitUntil([&] { return !w.dock->panel(n); }), "the panel gone");
        w.panelGoes(n, true);
        w.groupCheck();
        w.settle("off");
        w.check("switch channel " + std::to_string(n) + " off");
    }
    void show(std::ostream &os) const override { os << "switch channel " << n << " off"; }
};

struct SwitchOn : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override { RC_PRE(!m.on[n]); }
    void apply(Model &m) const override { m.on[n] = true; }
    void run(const Model &, Walk &w) const override
    {
        const QPoint scrolled = w.scroll();
        w.dock->channelButton(n)->setChecked(true);
        w.connectChannel(n);
        w.face(n);
        w.panelReturns(n, scrolled);
        w.settle("on");
        w.check("switch channel " + std::to_string(n) + " on", {n});
    }
    void show(std::ostream &os) const override { os << "switch channel " << n << " on"; }
};

// Controllers going (one, or every one shown), or coming back (one, or
// every one away): their panels away in between, his steps among them.
template <bool Back> struct Controllers : Cmd
{
    int n = *rc::gen::inRange(-1, Channels);   // -1: all
    QList<int> list(const Model &m) const
    {
        QList<int> out;
        for (int k = 0; k < Channels; ++k)
            if ((Back ? m.gone[k] : m.shown(k)) && (n < 0 || k == n))
                out << k;
        return out;
    }
    void checkPreconditions(const Model &m) const override { RC_PRE(!list(m).isEmpty()); }
    void apply(Model &m) const override
    {
        for (int k : list(m))
            m.gone[k] = !Back;
    }
    void run(const Model &m, Walk &w) const override
    {
        const QList<int> those = list(m);
        const QPoint scrolled = w.scroll();
        if (Back) {
            w.comeBack(those);
            for (int k : those)
                w.panelReturns(k, scrolled);
        } else {
            w.goAway(those);
            for (int k : those)
                w.panelGoes(k, false);
            w.groupCheck();
        }
        w.settle(Back ? "back" : "going");
        w.check(name(), Back ? those : QList<int>());
    }
    std::string name() const
    {
        return (n < 0 ? std::string("every controller") : "controller " + std::to_string(n))
               + (Back ? " back" : " going");
    }
    void show(std::ostream &os) const override { os << name(); }
};
using GoAway = Controllers<false>;
using ComeBack = Controllers<true>;

// He turns to another program and back (on xcb only): all as he left it.
struct TurnAway : Cmd
{
    void run(const Model &, Walk &w) const override
    {
        // With some window active, his or the area's pick: with none, the
        // toolkit activates one of its own choice as the program comes back
        // (the program gives that back), and which one it put first in the
        // area's history no rule here tells.
        if (!w.thief.unavailable().isEmpty() || w.e.active.isEmpty())
            return;
        WALK_ASSERT(w.thief.awayAndBack(&w.mdi), "another program: " + w.thief.unavailable().toStdString());
        w.settle("turn away");
        // The toolkit activates the active window again as the program
        // comes back: the first in the area's history.
        if (!w.e.active.isEmpty())
            w.firstInHistory(w.e.active);
        w.check("another program and back");
    }
    void show(std::ostream &os) const override { os << "another program and back"; }
};

struct Tile : Cmd
{
    void run(const Model &, Walk &w) const override
    {
        w.tiler->tile();
        w.settle("tile");
        w.tiled();
        w.check("tile");
    }
    void show(std::ostream &os) const override { os << "tile"; }
};

struct Scroll : Cmd
{
    int h = *rc::gen::inRange(0, 101);
    int v = *rc::gen::inRange(0, 101);
    void run(const Model &, Walk &w) const override
    {
        QScrollBar *hb = w.mdi.horizontalScrollBar();
        QScrollBar *vb = w.mdi.verticalScrollBar();
        hb->setValue(hb->minimum() + (hb->maximum() - hb->minimum()) * h / 100);
        vb->setValue(vb->minimum() + (vb->maximum() - vb->minimum()) * v / 100);
        w.settle("scroll");
        w.check("scroll");
    }
    void show(std::ostream &os) const override { os << "scroll to " << h << "%," << v << "%"; }
};
} // namespace

class TestTermWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initResources();
        qRegisterMetaType<TNetRtpTarget>();
        // The caller's parameters after the short walk's, so they win.
        const QByteArray own = qgetenv("RC_PARAMS");
        qputenv("RC_PARAMS", QByteArray(DefaultParams) + ' ' + own);
    }
    void windowsAndRestarts();
};

// Over any mix of the dispatcher's window actions and the controllers'
// restarts, he hears the channel he chose and finds his windows as he left
// them.
void TestTermWalk::windowsAndRestarts()
{
    QElapsedTimer t;
    t.start();
    const bool ok = rc::check("windows and restarts", [] {
        Walk w;
        w.start();
        rc::state::check(Model(), w,
                         rc::state::gen::execOneOfWithArgs<ActivatePanel, ActivateGroup, GroupRadio, ActivatePlain, OpenPlain,
                                                           ClosePlain, ShowPanel, MovePanel, SwitchOff, SwitchOn,
                                                           GoAway, ComeBack, TurnAway, Tile, Scroll>());
    });
    qInfo("%d steps in %lld ms", Walk::steps, t.elapsed());
    QVERIFY(ok);
}

QTEST_MAIN(TestTermWalk)
#include "tst_termwalk.moc"
