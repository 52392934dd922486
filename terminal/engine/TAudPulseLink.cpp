/*
 * Makes and ends a second client connection on the program's PulseAudio loop. open() starts
 * connecting and returns; state changes come on the loop's thread and are posted to the owner's,
 * where the owner asks ready() or connecting() for the outcome. Those take the loop's lock, so
 * they must not be called from its thread. The opening number gen lets late events be dropped.
 */
#include "terminal/engine/TAudPulseLink.h"

#include <QMetaObject>
#include <QPointer>
#include <pulse/pulseaudio.h>

#include "terminal/engine/TAudServer.h"

// Carries its own copy of the opening's number, so that the loop's thread does not read gen, which
// the owner's thread changes.
struct TAudPulseLink::Hook
{
    TAudPulseLink *self;
    quint32 gen;
};

namespace {
const char ClientName[] = "K-516 microphone";
} // namespace

TAudPulseLink::TAudPulseLink(QObject *owner, std::function<void()> stateChanged)
    : owner(owner), changed(std::move(stateChanged))
{
}

TAudPulseLink::~TAudPulseLink()
{
    close();
}

bool TAudPulseLink::open()
{
    close();
    ++gen;
    TAudServer *server = TAudServer::instance();
    pa_threaded_mainloop *ml = server->loop();
    if (!ml)
        return false;
    pa_threaded_mainloop_lock(ml);
    pa_context *main = server->context();
    if (main && pa_context_get_state(main) == PA_CONTEXT_READY) {
        // The server the program's connection found, not a default looked up again.
        const char *where = pa_context_get_server(main);
        ctx = pa_context_new(pa_threaded_mainloop_get_api(ml), ClientName);
        if (ctx) {
            hook = new Hook{this, gen};
            pa_context_set_state_callback(
                ctx,
                [](pa_context *, void *h) {
                    // From the loop's thread: on the owner's, if this connection still stands.
                    auto *hk = static_cast<Hook *>(h);
                    QPointer<QObject> o(hk->self->owner);
                    TAudPulseLink *me = hk->self;
                    const quint32 g = hk->gen;
                    QMetaObject::invokeMethod(
                        o,
                        [o, me, g] {
                            // The first open() makes gen 1, close() 2 and the next open() 3, so an
                            // event carrying 1 is dropped. A failed connect keeps its number, but
                            // there ctx is null.
                            if (o && me->gen == g && me->ctx && me->changed)
                                me->changed();
                        },
                        Qt::QueuedConnection);
                },
                hook);
            // NOAUTOSPAWN keeps the library from starting a server. Success means only that
            // connecting began; the outcome comes through the callback.
            if (pa_context_connect(ctx, where, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                pa_context_set_state_callback(ctx, nullptr, nullptr);
                pa_context_unref(ctx);
                ctx = nullptr;
            }
        }
    }
    pa_threaded_mainloop_unlock(ml);
    if (!ctx) {
        delete hook;
        hook = nullptr;
        return false;
    }
    return true;
}

void TAudPulseLink::close()
{
    if (!ctx)
        return;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    pa_context_set_state_callback(ctx, nullptr, nullptr);
    pa_context_disconnect(ctx);
    pa_context_unref(ctx);
    ctx = nullptr;
    pa_threaded_mainloop_unlock(ml);
    // Events posted before the callback went look at the number first.
    delete hook;
    hook = nullptr;
    ++gen;
}

int TAudPulseLink::stateNow() const
{
    // No connection counts as terminated, so ready() and connecting() are both false before open()
    // and after close().
    if (!ctx)
        return PA_CONTEXT_TERMINATED;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    const pa_context_state_t s = pa_context_get_state(ctx);
    pa_threaded_mainloop_unlock(ml);
    return int(s);
}

bool TAudPulseLink::connecting() const
{
    const pa_context_state_t s = pa_context_state_t(stateNow());
    return PA_CONTEXT_IS_GOOD(s) && s != PA_CONTEXT_READY;
}

bool TAudPulseLink::ready() const
{
    return stateNow() == PA_CONTEXT_READY;
}
