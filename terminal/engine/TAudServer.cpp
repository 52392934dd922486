/*
 * Keeps one client connection to the sound server and the names of its devices. Callbacks on the
 * library's loop thread gather a listing from three answers and post it to the GUI thread, where
 * listed() stores it and emits the signals. A failure takes the same road: onState() or
 * creationTimedOut() posts it, then drop() and gone() clear the connection and see that the retry
 * timer runs. Posted calls check the connection again when they run, since it may have been
 * replaced meanwhile.
 */
#include "terminal/engine/TAudServer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <pulse/pulseaudio.h>

#include "terminal/engine/TAudLoopWait.h"

// What one listing gathers on the loop's thread: three answers of the server.
struct TAudServer::Listing
{
    // Answers still due; at 0 no listing is running and a new one may start.
    int pending = 0;
    bool again = false; // a change came while it ran
    QStringList sinks, sources;
    QString defSink, defSource;
};

namespace {
const char ClientName[] = "K-516";

// Moves def to the front and keeps the order of the rest: a, b, c with default c gives c, a, b. An
// absent default gives -1 and leaves the list alone.
QStringList defaultFirst(QStringList names, const QString &def)
{
    const int at = names.indexOf(def);
    if (at > 0)
        names.move(at, 0);
    return names;
}
} // namespace

TAudServer *TAudServer::instance()
{
    static TAudServer *server = new TAudServer;
    return server;
}

TAudServer::TAudServer()
{
    ml = pa_threaded_mainloop_new();
    if (ml)
        pa_threaded_mainloop_set_name(ml, "k516-pulse");
    if (!ml || pa_threaded_mainloop_start(ml) < 0) {
        if (ml)
            pa_threaded_mainloop_free(ml);
        // A null loop makes connectNow() return at once, so the server just stays not ready.
        ml = nullptr;
        return;
    }
    retry.setInterval(RetryMs);
    connect(&retry, &QTimer::timeout, this, &TAudServer::connectNow);
    connectNow();
    waitFirst();
}

TAudServer::~TAudServer()
{
    if (!ml)
        return;
    pa_threaded_mainloop_lock(ml);
    if (ctx)
        dropContext();
    pa_threaded_mainloop_unlock(ml);
    // Stopping waits for the loop's thread to end, so the lock must be released before it, and the
    // listing is deleted only after it.
    pa_threaded_mainloop_stop(ml);
    pa_threaded_mainloop_free(ml);
    delete listing;
}

void TAudServer::waitFirst()
{
    // The back-end is chosen at the first listing: it waits, bounded, for
    // the connection and its lists. Posted results are taken here.
    TAudLoopWait wait(ml, FirstAnswerMs);
    wait.until([this] {
        if (!ctx)
            return true;
        const pa_context_state_t s = pa_context_get_state(ctx);
        return !PA_CONTEXT_IS_GOOD(s) || (s == PA_CONTEXT_READY && listing && listing->pending == 0);
    });
    // Runs a queued listed() or down() now, so the first caller of instance() sees the result
    // without returning to the event loop.
    QCoreApplication::sendPostedEvents(this);
}

void TAudServer::connectNow()
{
    // The timer keeps ticking while a connection is being made; a tick that finds a context does
    // nothing.
    if (!ml || ctx)
        return;
    // The lock keeps the loop's thread from running a callback before ctx is set.
    pa_threaded_mainloop_lock(ml);
    ctx = pa_context_new(pa_threaded_mainloop_get_api(ml), ClientName);
    if (ctx) {
        pa_context_set_state_callback(ctx, &TAudServer::onState, this);
        ++connects;
        if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            pa_context_set_state_callback(ctx, nullptr, nullptr);
            pa_context_unref(ctx);
            ctx = nullptr;
        }
    }
    pa_threaded_mainloop_unlock(ml);
    if (!ctx)
        down();
}

void TAudServer::onState(pa_context *c, void *self)
{
    auto *s = static_cast<TAudServer *>(self);
    const pa_context_state_t st = pa_context_get_state(c);
    if (st == PA_CONTEXT_READY) {
        // Subscribed before the first lists are requested, so a change made while they are
        // gathered still brings an event.
        pa_context_set_subscribe_callback(
            c,
            [](pa_context *, pa_subscription_event_type_t, uint32_t, void *self) {
                static_cast<TAudServer *>(self)->requestLists();
            },
            s);
        pa_operation *op = pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr);
        if (op)
            pa_operation_unref(op);
        s->requestLists();
    } else if (!PA_CONTEXT_IS_GOOD(st)) {
        // Queued, because the connection is dropped and the signals are emitted on the GUI thread.
        QMetaObject::invokeMethod(s, [s] { s->down(); }, Qt::QueuedConnection);
    }
    pa_threaded_mainloop_signal(s->ml, 0);
}

void TAudServer::requestLists()
{
    // On the loop's thread, with the loop locked.
    if (!listing)
        listing = new Listing;
    if (listing->pending > 0) {
        // Answers already received may be out of date, so the listing is repeated once it ends;
        // several changes meanwhile cost one repeat.
        listing->again = true;
        return;
    }
    *listing = Listing{};
    // Set before the requests; their callbacks run later on this same thread and count it down.
    listing->pending = 3;
    auto unref = [](pa_operation *op) {
        if (op)
            pa_operation_unref(op);
    };
    unref(pa_context_get_server_info(
        ctx,
        [](pa_context *, const pa_server_info *i, void *self) {
            auto *s = static_cast<TAudServer *>(self);
            if (i) {
                s->listing->defSink = QString::fromUtf8(i->default_sink_name ? i->default_sink_name : "");
                s->listing->defSource = QString::fromUtf8(i->default_source_name ? i->default_source_name : "");
            }
            s->listingDone();
        },
        this));
    unref(pa_context_get_sink_info_list(ctx, &TAudServer::listedOne<pa_sink_info, true>, this));
    unref(pa_context_get_source_info_list(ctx, &TAudServer::listedOne<pa_source_info, false>, this));
}

template <class Info, bool Sinks>
void TAudServer::listedOne(pa_context *, const Info *i, int eol, void *self)
{
    auto *s = static_cast<TAudServer *>(self);
    // eol is positive at the end of a list and negative on an error; both count as the answer, so
    // a failed list cannot hold up the listing.
    if (eol)
        s->listingDone();
    else if (i && i->name)
        (Sinks ? s->listing->sinks : s->listing->sources).append(QString::fromUtf8(i->name));
}

void TAudServer::listingDone()
{
    // On the loop's thread: the three answers in, the lists go to the GUI thread.
    Listing *l = listing;
    if (--l->pending > 0)
        return;
    if (l->again) {
        l->pending = 0;
        requestLists();
        return;
    }
    const QStringList sinks = defaultFirst(l->sinks, l->defSink);
    const QStringList sources = defaultFirst(l->sources, l->defSource);
    // The lists are captured by value, as the listing may be reset before the GUI thread runs
    // this.
    QMetaObject::invokeMethod(this, [this, sinks, sources] { listed(sinks, sources); }, Qt::QueuedConnection);
    pa_threaded_mainloop_signal(ml, 0);
}

void TAudServer::listed(const QStringList &sinks, const QStringList &sources)
{
    if (!ctx)
        return;
    pa_threaded_mainloop_lock(ml);
    const bool current = pa_context_get_state(ctx) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(ml);
    if (!current)
        return; // a listing of a connection gone since
    // The first listing of a connection counts as a change even when both lists are empty.
    const bool changed = !isReady || sinks != sinkNames || sources != sourceNames;
    sinkNames = sinks;
    sourceNames = sources;
    if (!isReady) {
        isReady = true;
        retry.stop();
        const bool back = wasReady;
        const bool first = !wasReady;
        wasReady = true;
        // The new lists are announced before serverBack() or joined(), with isReady already set,
        // so receivers find the devices in place.
        if (changed)
            emit devicesChanged();
        if (back)
            emit serverBack();
        if (first)
            emit joined();
        return;
    }
    if (changed)
        emit devicesChanged();
}

void TAudServer::dropContext()
{
    // With the loop locked: no callback of the old connection runs after this.
    pa_context_set_state_callback(ctx, nullptr, nullptr);
    pa_context_set_subscribe_callback(ctx, nullptr, nullptr);
    pa_context_disconnect(ctx);
    pa_context_unref(ctx);
    ctx = nullptr;
}

void TAudServer::creationTimedOut(pa_context *c)
{
    if (c != ctx || pa_context_get_state(c) != PA_CONTEXT_READY)
        return;
    // The number identifies the connection: a call posted for connection 3 is ignored once
    // connects is 4, even if the new context has the same address.
    const int connection = connects;
    QMetaObject::invokeMethod(this, [this, connection] { hung(connection); }, Qt::QueuedConnection);
}

void TAudServer::hung(int connection)
{
    if (connection == connects && ctx && drop(true))
        gone();
}

void TAudServer::down()
{
    // Without a context the connection attempt failed at once and there is nothing to drop.
    // Otherwise drop(false) looks at the state again, as a late call may find a newer, working
    // connection.
    if (!ctx || drop(false))
        gone();
}

bool TAudServer::drop(bool always)
{
    pa_threaded_mainloop_lock(ml);
    const bool now = always || !PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx));
    if (now) {
        dropContext();
        // Answers still due from the dropped connection will not come; a pending count left above
        // 0 would keep requestLists() from ever starting again.
        if (listing)
            *listing = Listing{};
    }
    pa_threaded_mainloop_unlock(ml);
    return now;
}

void TAudServer::gone()
{
    const bool was = isReady;
    // Cleared before connectNow() below: if that fails at once it comes back here through down(),
    // finds was false and goes no deeper.
    isReady = false;
    sinkNames.clear();
    sourceNames.clear();
    if (!retry.isActive())
        retry.start();
    if (was) {
        emit serverLost();
        emit devicesChanged();
        // A server restarted by its service manager may be back already.
        connectNow();
    } else if (!wasReady && !saidNoAnswer) {
        saidNoAnswer = true;
        emit noAnswer();
    }
}
