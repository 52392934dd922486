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
// Each step is done, left to settle, and then every shown window's
// stacking order, state and normal place, the active window and the one
// channel heard are compared with what the dispatcher's own actions leave.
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
    QRect normal;   // in the area's contents
};

// What the dispatcher should find: the shown windows but the group panel,
// bottom to top; their states and normal places; the active window; the
// channel heard (-1: none).
struct Expect
{
    QStringList order;
    QMap<QString, Win> wins;
    QString active;
    int heard = -1;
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
    mutable Expect e;
    bool strictOrder = false;   // a restart's step
    QString his;   // the window he made active last
    Win away[Channels];   // each switched-off panel as it went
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
    QString idOf(const QMdiSubWindow *w) const
    {
        if (!w)
            return QString();
        if (w == dock->groupPanel())
            return QStringLiteral("group");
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
        if (id.startsWith(QLatin1Char('p')))
            return dock->panel(id.mid(1).toInt());
        return plain.value(id).data();
    }
    QPoint scroll() const
    {
        return QPoint(mdi.horizontalScrollBar()->value(), mdi.verticalScrollBar()->value());
    }

    // What the area shows now, as an expectation.
    Expect seen() const
    {
        Expect s;
        for (QMdiSubWindow *w : mdi.subWindowList(QMdiArea::StackingOrder)) {
            const QString id = idOf(w);
            if (id == QLatin1String("group") || !w->isVisible())
                continue;
            s.order << id;
            const Qt::WindowStates st = w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
            s.wins[id] = {st, w->geometry().translated(scroll())};
        }
        s.active = idOf(mdi.activeSubWindow());
        s.heard = -1;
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

    // Every channel on has its panel back with its face; nothing waits.
    bool settled() const
    {
        for (int n = 0; n < Channels; ++n) {
            if (!dock->channelButton(n)->isChecked())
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

    // The differences between what should be and what is, one a line.
    // Without the minimized windows.
    QStringList unminimized(const QStringList &order) const
    {
        QStringList out;
        for (const QString &id : order)
            if (!(e.wins.value(id).state & Qt::WindowMinimized))
                out << id;
        return out;
    }

    QString differences() const
    {
        const Expect s = seen();
        QStringList out;
        // Where the toolkit puts a minimized window in the stack as the
        // dispatcher acts is its own; a restart keeps it as it was.
        if (!strictOrder && unminimized(s.order) == unminimized(e.order))
            e.order = s.order;
        if (s.order != e.order)
            out << QStringLiteral("order %1, expected %2").arg(s.order.join(' '), e.order.join(' '));
        for (auto i = e.wins.begin(); i != e.wins.end(); ++i) {
            if (!s.wins.contains(i.key())) {
                out << i.key() + QStringLiteral(" not shown");
                continue;
            }
            const Win &now = s.wins[i.key()];
            if (now.state != i->state)
                out << QStringLiteral("%1 %2, expected %3").arg(i.key(), showStates(now.state), showStates(i->state));
            else if (!i->state && now.normal != i->normal)
                out << QStringLiteral("%1 at %2, expected %3").arg(i.key(), rectText(now.normal), rectText(i->normal));
        }
        if (s.active != e.active)
            out << QStringLiteral("%1 active, expected %2").arg(s.active, e.active);
        QStringList heardText;
        for (int n : heard())
            heardText << QString::number(n);
        const QList<int> want = e.heard >= 0 && dock->panel(e.heard) ? QList<int>{e.heard} : QList<int>{};
        if (heard() != want)
            out << QStringLiteral("heard [%1], expected %2").arg(heardText.join(' ')).arg(e.heard);
        if (mdi.testOption(QMdiArea::DontMaximizeSubWindowOnActivation))
            out << QStringLiteral("the area does not maximize activated windows");
        return out.join(QLatin1Char('\n'));
    }

    // Nothing of the panels given back lies over the group panel.
    QString overGroup(const QList<int> &back) const
    {
        const TTermGrp *g = dock->groupPanel();
        if (!g)
            return QStringLiteral("no group panel");
        const QList<QMdiSubWindow *> stack = mdi.subWindowList(QMdiArea::StackingOrder);
        QStringList out;
        for (int i = stack.indexOf(const_cast<TTermGrp *>(g)) + 1; i < stack.size(); ++i)
            for (int n : back)
                if (stack.at(i) == dock->panel(n) && !stack.at(i)->isMaximized()
                    && stack.at(i)->geometry().intersects(g->geometry()))
                    out << panelId(n);
        return out.join(QLatin1Char(' '));
    }

    void check(const std::string &step)
    {
        ++steps;
        ++walked;
        const QString diff = differences();
        if (trace) {
            const Expect s = seen();
            QStringList states;
            for (const QString &id : s.order)
                states << id + QLatin1Char(':') + showStates(s.wins[id].state) + QLatin1Char('@')
                              + rectText(s.wins[id].normal);
            qInfo("step %d, %s: %s; %s active; heard %d; scrolled %d,%d", walked, step.c_str(),
                  qPrintable(states.join(' ')), qPrintable(s.active), heard().value(0, -1), scroll().x(),
                  scroll().y());
        }
        if (!diff.isEmpty())
            RC_FAIL("step " + std::to_string(walked) + ", " + step + ":\n" + diff.toStdString());
    }

    // Takes the area's own choices (which window it activates as one
    // goes, what it maximizes then) and the channel that activation made
    // heard.
    void adopt(const QStringList &what)
    {
        const Expect s = seen();
        if (what.contains(QStringLiteral("active"))) {
            const bool changed = e.active != s.active;
            e.active = s.active;
            // Raised as it is activated, unless it is a panel's neighbour
            // taking the activation as the panel goes.
            if (changed && what.contains(QStringLiteral("raised")) && e.order.removeAll(e.active))
                e.order << e.active;
            if (changed && e.active.startsWith(QLatin1Char('p')))
                e.heard = e.active.mid(1).toInt();
            else if (changed && e.active == QLatin1String("group"))
                e.heard = -1;
        }
        if (what.contains(QStringLiteral("states")))
            for (auto i = s.wins.begin(); i != s.wins.end(); ++i)
                if (e.wins.contains(i.key()))
                    e.wins[i.key()].state = i->state;
        if (what.contains(QStringLiteral("order")))
            e.order = s.order;
        if (what.contains(QStringLiteral("places")))
            for (auto i = s.wins.begin(); i != s.wins.end(); ++i)
                if (e.wins.contains(i.key()) && !i->state)
                    e.wins[i.key()].normal = i->normal;
    }

    // The toolkit raises the window it deactivates (one the area activated
    // in its place as a panel went is not on top yet); a minimized one goes
    // under the lowest window not minimized.
    void deactivate(const QString &id)
    {
        if (!e.order.removeAll(id))
            return;
        if (!(e.wins.value(id).state & Qt::WindowMinimized)) {
            e.order << id;
            return;
        }
        int at = 0;
        while (at < e.order.size() && e.wins.value(e.order.at(at)).state & Qt::WindowMinimized)
            ++at;
        e.order.insert(at, id);
    }

    // The dispatcher activates a shown window, as a click on it does.
    void activate(const QString &id)
    {
        QMdiSubWindow *w = win(id);
        const QString before = e.active;
        mdi.setActiveSubWindow(w);
        // The area maximizes the window activated after a maximized one
        // (maximizedOnActivation).
        // The active window is not raised again.
        if (before != id) {
            deactivate(before);
            e.order.removeAll(id);
            e.order << id;
        }
        e.active = id;
        // The area tells of no activation of the active window: one it
        // activated itself over a restart stays unheard.
        if (before == id)
            return;
        his = id;
        if (id.startsWith(QLatin1Char('p')))
            e.heard = id.mid(1).toInt();
    }

    // The area keeps maximizing the window activated once a window was
    // maximized (until he shows one normal): it maximizes id, and the
    // maximized window it restores for that it raises first.
    void maximizedOnActivation(const QString &id)
    {
        const Expect s = seen();
        if (!(s.wins.value(id).state & Qt::WindowMaximized))
            return;
        // Every maximized one (a panel given back maximized beside his active
        // one makes two), raised in the order the toolkit takes them.
        QStringList restored;
        for (const QString &other : s.order)
            if (other != id && e.wins.value(other).state & Qt::WindowMaximized && !s.wins.value(other).state)
                restored << other;
        for (const QString &other : restored) {
            // Back where it was in the viewport, as the toolkit restores,
            // and under this one where the toolkit's stack leaves it (raised
            // or not, by the windows' events).
            e.wins[other].state = Qt::WindowNoState;
            e.wins[other].normal = s.wins.value(other).normal;
            e.order.removeAll(other);
            int at = 0;
            for (int i = s.order.indexOf(other) - 1; i >= 0 && !at; --i)
                at = e.order.indexOf(s.order.at(i)) + 1;
            e.order.insert(qMin(at, e.order.size() - 1), other);
        }
        e.wins[id].state = Qt::WindowMaximized;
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
    bool noneActiveAway = false;   // no window active as he turned away

    // Controllers in list close their connections, refuse the next until
    // the engine's retry, and announce their radios again. With turnAway,
    // he turns to another program and back while their panels are away (on
    // xcb only).
    void restart(const QList<int> &list, bool turnAway)
    {
        noneActiveAway = false;
        // Each connection held long enough to earn its retries back.
        clock.advanceMs(TNetXcmpConn::ConnectionHeldMs);
        for (int n : list) {
            WALK_ASSERT(ctrl[n].setRefusing(true), "a controller refusing");
            ctrl[n].closeCurrent();
        }
        for (int n : list)
            WALK_ASSERT(waitUntil([&] { return !dock->panel(n); }), "the panel gone");
        if (turnAway && thief.unavailable().isEmpty()) {
            noneActiveAway = !mdi.activeSubWindow();
            WALK_ASSERT(thief.awayAndBack(&mdi), "another program: " + thief.unavailable().toStdString());
        }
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
            dock->channelButton(n)->setChecked(true);
            connectChannel(n);
            face(n);
            settle("start");
            TTermRad *p = dock->panel(n);
            p->move(20 + 150 * n, 20 + 60 * n);
        }
        dock->groupButton()->setChecked(true);
        WALK_ASSERT(dock->groupPanel(), "the group panel");
        dock->groupPanel()->move(560, 420);
        settle("start");
        mdi.setActiveSubWindow(dock->panel(0));
        settle("start");
        e = seen();
        e.heard = 0;
        his = e.active;
        check("start");
    }
};
int Walk::steps = 0;

// What the commands are drawn from: the channels on and the plain windows.
struct Model
{
    bool on[Channels] = {true, true, true, true};
    QList<int> plain;   // the open plain windows' numbers
    int made = 0;       // plain windows made so far
    int onCount() const { return int(std::count(std::begin(on), std::end(on), true)); }
};

using Cmd = rc::state::Command<Model, Walk>;

QString plainId(int k) { return QStringLiteral("w%1").arg(k); }

struct ActivatePanel : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.on[n]); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        if (w.e.wins.value(id).state & Qt::WindowMinimized)
            return;   // the restore below
        w.activate(id);
        w.settle("activate");
        w.maximizedOnActivation(id);
        w.check("activate panel " + std::to_string(n));
    }
    void show(std::ostream &os) const override { os << "activate panel " << n; }
};

struct ActivatePlain : Cmd
{
    int pick = *rc::gen::inRange(0, 1000);
    void checkPreconditions(const Model &m) const override { RC_PRE(!m.plain.isEmpty()); }
    void run(const Model &m, Walk &w) const override
    {
        const QString id = plainId(m.plain.at(pick % m.plain.size()));
        if (w.e.wins.value(id).state & Qt::WindowMinimized)
            return;
        w.activate(id);
        w.settle("activate");
        w.maximizedOnActivation(id);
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
        const QString before = w.e.active;
        // Where it is put, in the contents: shown, it can shrink the scroll
        // range, and the toolkit moves every window with the contents then.
        const QPoint at = QPoint(x, y) + w.scroll();
        sub->show();
        w.e.wins[id] = {Qt::WindowNoState, QRect(at, QSize(200, 140))};
        w.deactivate(before);
        w.e.order << id;
        w.e.active = id;
        w.his = id;
        w.settle("open");
        w.maximizedOnActivation(id);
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
        // With none active, the area activates another as one closes.
        const bool wasActive = w.e.active == id || w.e.active.isEmpty();
        w.win(id)->close();
        WALK_ASSERT(waitUntil([&] { return !w.plain.value(id); }), "the window closed");
        w.plain.remove(id);
        w.e.wins.remove(id);
        w.e.order.removeAll(id);
        w.settle("close");
        if (wasActive) {
            w.adopt({QStringLiteral("active"), QStringLiteral("raised"), QStringLiteral("states")});
            // The area's activation, as a plain window goes, is as his; with
            // none, his last choice stays.
            if (!w.e.active.isEmpty())
                w.his = w.e.active;
        }
        w.check("close " + id.toStdString());
    }
    void show(std::ostream &os) const override { os << "close plain window #" << pick; }
};

enum class Shown { Maximized, Minimized, Normal };

struct ShowPanel : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    Shown how = *rc::gen::element(Shown::Maximized, Shown::Minimized, Shown::Normal);
    void checkPreconditions(const Model &m) const override { RC_PRE(m.on[n]); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        TTermRad *p = w.dock->panel(n);
        const Qt::WindowStates was = w.e.wins.value(id).state;
        if (was & Qt::WindowMinimized) {
            // A click on a minimized panel's restore button.
            p->showNormal();
            w.settle("show");
            if (w.seen().active != w.e.active)
                w.his = w.seen().active;
            // The toolkit puts it back where it was in the viewport, not in
            // the contents, after a scroll.
            w.adopt({QStringLiteral("active"), QStringLiteral("states"), QStringLiteral("order"),
                     QStringLiteral("places")});
            w.check("restore panel " + std::to_string(n));
            return;
        }
        w.activate(id);
        // A maximized window shown but not active (a panel given back so
        // under his active window) the toolkit shows normal and raises as it
        // activates and maximizes this one.
        w.maximizedOnActivation(id);
        switch (how) {
        case Shown::Maximized:
            p->showMaximized();
            w.e.wins[id].state = Qt::WindowMaximized;
            break;
        case Shown::Minimized:
            p->showMinimized();
            w.e.wins[id].state = Qt::WindowMinimized;
            break;
        case Shown::Normal:
            p->showNormal();
            w.e.wins[id].state = Qt::WindowNoState;
            break;
        }
        w.settle("show");
        if (how == Shown::Maximized)
            w.maximizedOnActivation(id);
        // Maximized, or back from it, the toolkit raises it.
        if ((how == Shown::Maximized) != bool(was & Qt::WindowMaximized) && how != Shown::Minimized) {
            w.e.order.removeAll(id);
            w.e.order << id;
        }
        if (how == Shown::Minimized) {
            if (w.seen().active != id) {
                w.deactivate(id);
                w.his = w.seen().active;
            }
            w.adopt({QStringLiteral("active"), QStringLiteral("raised"), QStringLiteral("states")});
        }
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
    void checkPreconditions(const Model &m) const override { RC_PRE(m.on[n]); }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        if (w.e.wins.value(id).state)
            return;   // only a normal window is dragged
        TTermRad *p = w.dock->panel(n);
        const QPoint scrolled = w.scroll();
        p->move(x, y);
        w.e.wins[id].normal.moveTopLeft(QPoint(x, y) + scrolled);
        w.settle("move");
        // The area's scroll range follows its windows: where it changed,
        // the contents' origin moved with it.
        if (w.scroll() != scrolled)
            w.adopt({QStringLiteral("places")});
        w.check("move panel " + std::to_string(n));
    }
    void show(std::ostream &os) const override { os << "move panel " << n << " to " << x << "," << y; }
};

struct SwitchOff : Cmd
{
    int n = *rc::gen::inRange(0, Channels);
    void checkPreconditions(const Model &m) const override
    {
        const bool valid = m.on[n] && m.onCount() > 1;
        RC_PRE(valid);
    }
    void apply(Model &m) const override { m.on[n] = false; }
    void run(const Model &, Walk &w) const override
    {
        const QString id = Walk::panelId(n);
        const bool wasActive = w.e.active == id;
        w.dock->channelButton(n)->setChecked(false);
        WALK_ASSERT(waitUntil([&] { return !w.dock->panel(n); }), "the panel gone");
        w.settle("off");
        w.away[n] = w.e.wins.value(id);
        w.e.wins.remove(id);
        w.e.order.removeAll(id);
        // The area's activation moves the level only when the channel heard
        // went.
        const int heard = w.e.heard;
        if (wasActive)
            w.adopt({QStringLiteral("active"), QStringLiteral("states")});
        if (heard != n)
            w.e.heard = heard;
        else if (w.e.heard == n)
            w.e.heard = -1;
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
        const QString id = Walk::panelId(n);
        w.dock->channelButton(n)->setChecked(true);
        w.connectChannel(n);
        w.face(n);
        w.settle("on");
        // It takes its place, state and activation back as the last one had them.
        // Its kept state; its place inside what the area shows now.
        const Win kept = w.away[n];
        w.e.wins[id] = kept;
        w.adopt({QStringLiteral("places")});
        const QString chosen = w.his;
        w.adopt({QStringLiteral("order")});
        if (chosen == id) {
            w.e.active = id;
            w.e.heard = n;
        }
        w.check("switch channel " + std::to_string(n) + " on");
    }
    void show(std::ostream &os) const override { os << "switch channel " << n << " on"; }
};

struct Restart : Cmd
{
    int n = *rc::gen::inRange(-1, Channels);   // -1: all
    bool turnAway = *rc::gen::inRange(0, 3) == 0;   // to another program while they are away
    void checkPreconditions(const Model &m) const override
    {
        const bool valid = n < 0 || m.on[n];   // RC_PRE's captured operands are all evaluated
        RC_PRE(valid);
    }
    void run(const Model &m, Walk &w) const override
    {
        QList<int> list;
        for (int k = 0; k < Channels; ++k)
            if (m.on[k] && (n < 0 || k == n))
                list << k;
        const QString wasActive = w.e.active;
        w.strictOrder = true;
        w.restart(list, turnAway);
        w.settle("restart");
        // All as it was; an active panel that was not his own choice gives
        // the activation to the area's.
        // The active window went with them (a panel, or the group panel as
        // every panel went): not his choice, it is not activated again. The
        // channel heard stays heard.
        const bool went = (wasActive.startsWith(QLatin1Char('p')) && list.contains(wasActive.mid(1).toInt()))
                          || (wasActive == QLatin1String("group") && list.size() == m.onCount());
        if (went && w.his != wasActive) {
            const int heard = w.e.heard;
            w.adopt({QStringLiteral("active")});
            w.e.heard = heard;
        }
        // With no window active, the toolkit activates one of its own choice
        // as the program takes the activation back (maximized after a
        // maximized one), not raised over the order he left: not his, nor
        // heard.
        if (w.noneActiveAway) {
            const int heard = w.e.heard;
            w.adopt({QStringLiteral("active"), QStringLiteral("states")});
            w.e.heard = heard;
        }
        const std::string step = (n < 0 ? "restart all" : "restart controller " + std::to_string(n))
                                 + (turnAway ? ", another program meanwhile" : "");
        const QString over = w.overGroup(list);
        if (!over.isEmpty())
            RC_FAIL(step + ": over the group panel: " + over.toStdString());
        w.check(step);
        w.strictOrder = false;
    }
    void show(std::ostream &os) const override
    {
        if (n < 0)
            os << "restart all controllers";
        else
            os << "restart controller " << n;
        if (turnAway)
            os << ", another program active meanwhile";
    }
};

struct Tile : Cmd
{
    void run(const Model &, Walk &w) const override
    {
        w.tiler->tile();
        w.settle("tile");
        // The toolkit's grid decides the places; the active window on top.
        w.adopt({QStringLiteral("places"), QStringLiteral("states"), QStringLiteral("order")});
        if (w.e.wins.contains(w.e.active) && !(w.e.wins[w.e.active].state & Qt::WindowMinimized))
            WALK_ASSERT(w.e.order.last() == w.e.active,
                        "tile: " + w.e.active.toStdString() + " active under " + w.e.order.join(' ').toStdString());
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
                         rc::state::gen::execOneOfWithArgs<ActivatePanel, ActivatePlain, OpenPlain, ClosePlain,
                                                           ShowPanel, MovePanel, SwitchOff, SwitchOn, Restart,
                                                           Tile, Scroll>());
    });
    qInfo("%d steps in %lld ms", Walk::steps, t.elapsed());
    QVERIFY(ok);
}

QTEST_MAIN(TestTermWalk)
#include "tst_termwalk.moc"
