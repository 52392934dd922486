/*
 * Carries sound to or from one PulseAudio stream. open() asks for the stream and leaves it idle;
 * the library's callbacks, on the loop's thread, post to the owner's thread, where stateNow()
 * makes it active or stopped. Then write() or read() moves data, checking the library's state
 * again under the loop's lock, as it can run ahead of st. gen numbers the openings so that late
 * events are dropped. The lock may not be taken from the loop's thread, so the public calls that
 * take it belong to the owner's.
 */
#include "terminal/engine/TAudPulseStream.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <pulse/pulseaudio.h>

#include "terminal/engine/TAudServer.h"

// What the library's callbacks know: the stream object and which opening.
struct TAudPulseStream::Hook
{
    TAudPulseStream *self;
    quint32 gen;
    std::atomic<bool> readPosted{false};
};

namespace {
// At 8000 samples a second of 2 bytes each, 320 bytes last 20 ms and the 640 of StartBytes 40 ms.
const int SampleRate = 8000;
const int FrameBytes = 320;
const int StartBytes = 2 * FrameBytes;
} // namespace

TAudPulseStream::TAudPulseStream(QObject *owner, Dir dir, const QString &device, int bufferBytes, Events events)
    : owner(owner), dir(dir), device(device), bufferBytes(bufferBytes), ev(std::move(events))
{
}

TAudPulseStream::~TAudPulseStream()
{
    close();
}

void TAudPulseStream::post(quint32 g, std::function<void()> f)
{
    // From the loop's thread: run on the owner's, if this opening still stands.
    QPointer<QObject> o(owner);
    TAudPulseStream *me = this;
    QMetaObject::invokeMethod(
        owner,
        [o, g, me, f] {
            // The owner is tested first, as this object may be gone with it. f may hold a deleted
            // hook, so the number must match before it runs. A failed open() keeps its number, but
            // there s is null.
            if (o && me->gen == g && me->s)
                f();
        },
        Qt::QueuedConnection);
}

namespace {
// On the loop's thread: a stream failed. Failed by the library's time-out
// on its creation, the server will create it late, owned by no one.
void failedNow(pa_stream *p)
{
    pa_context *c = pa_stream_get_context(p);
    if (pa_context_errno(c) == PA_ERR_TIMEOUT)
        TAudServer::instance()->creationTimedOut(c);
}

// A closed stream the server was still creating: it cannot be disconnected
// before it exists, so it is disconnected once it does and freed once it ends.
void reap(pa_stream *p, void *)
{
    // close() left its reference to this function. The disconnect of a ready stream leads to
    // TERMINATED, which calls it again and drops that reference; a failed creation drops it at
    // once.
    switch (pa_stream_get_state(p)) {
    case PA_STREAM_READY:
        pa_stream_disconnect(p);
        break;
    case PA_STREAM_FAILED:
        failedNow(p);
        [[fallthrough]];
    case PA_STREAM_TERMINATED:
        pa_stream_set_state_callback(p, nullptr, nullptr);
        pa_stream_unref(p);
        break;
    default:
        break;
    }
}
} // namespace

bool TAudPulseStream::opening() const
{
    if (!s)
        return false;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    const bool creating = pa_stream_get_state(s) == PA_STREAM_CREATING;
    pa_threaded_mainloop_unlock(ml);
    return creating;
}

// No event is posted for a failure found here: the caller reads state() and error() right after
// the call. A call during creation changes nothing, while a ready stream is closed and made anew.
void TAudPulseStream::open()
{
    if (opening())
        return;
    close();
    ++gen;
    TAudServer *server = TAudServer::instance();
    pa_threaded_mainloop *ml = server->loop();
    err = QAudio::NoError;
    wasReady = false;
    sinceEmpty = 0;
    target = 0;
    st = QAudio::StoppedState;
    if (!ml) {
        err = QAudio::OpenError;
        return;
    }
    pa_threaded_mainloop_lock(ml);
    pa_context *ctx = server->context();
    if (ctx && pa_context_get_state(ctx) == PA_CONTEXT_READY) {
        pa_sample_spec spec{PA_SAMPLE_S16LE, SampleRate, 1};
        s = pa_stream_new(ctx, dir == Dir::Playback ? "K-516 output" : "K-516 input", &spec, nullptr);
    }
    if (s) {
        hook = new Hook{this, gen};
        pa_stream_set_state_callback(
            s,
            [](pa_stream *p, void *h) {
                auto *hk = static_cast<Hook *>(h);
                const int state = int(pa_stream_get_state(p));
                if (state == PA_STREAM_FAILED)
                    failedNow(p);
                hk->self->post(hk->gen, [hk, state] { hk->self->stateNow(state); });
            },
            hook);
        pa_stream_set_moved_callback(
            s,
            [](pa_stream *p, void *h) {
                auto *hk = static_cast<Hook *>(h);
                const char *name = pa_stream_get_device_name(p);
                const QString dev = QString::fromUtf8(name ? name : "");
                hk->self->post(hk->gen, [hk, dev] {
                    if (hk->self->ev.moved)
                        hk->self->ev.moved(dev);
                });
            },
            hook);
        // The value -1 leaves a field to the server. With bufferBytes 1280, playback asks for 80
        // ms to be held, starts at 640 bytes and is asked for at least 320 at a time; a recording
        // asks for pieces of 1280.
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = dir == Dir::Playback ? uint32_t(bufferBytes) : uint32_t(-1);
        // Playback starts (and starts again after an underrun) on two
        // frames: the pull hands over no more while the server holds enough.
        attr.prebuf = dir == Dir::Playback ? uint32_t(StartBytes) : uint32_t(-1);
        attr.minreq = dir == Dir::Playback ? uint32_t(FrameBytes) : uint32_t(-1);
        attr.fragsize = dir == Dir::Record ? uint32_t(bufferBytes) : uint32_t(-1);
        const QByteArray dev = device.toUtf8();
        // The flag counts the device's latency into the sizes asked for. The server may grant
        // others, so stateNow() reads tlength back.
        const pa_stream_flags_t flags = PA_STREAM_ADJUST_LATENCY;
        int r;
        if (dir == Dir::Playback) {
            pa_stream_set_underflow_callback(
                s,
                [](pa_stream *, void *h) {
                    auto *hk = static_cast<Hook *>(h);
                    // Counting starts again at 0 after an underrun, as the server then needs
                    // StartBytes before it plays.
                    hk->self->post(hk->gen, [hk] { hk->self->sinceEmpty = 0; });
                },
                hook);
            r = pa_stream_connect_playback(s, dev.isEmpty() ? nullptr : dev.constData(), &attr, flags, nullptr,
                                           nullptr);
        } else {
            pa_stream_set_read_callback(
                s,
                [](pa_stream *, size_t readable, void *h) {
                    // Taken once a whole frame waits: the server may hand a
                    // frame over in several pieces, each with its call.
                    auto *hk = static_cast<Hook *>(h);
                    // With 100 bytes waiting nothing is posted; with 320 one event is, and
                    // readPosted holds back more until it runs. It is cleared before the read, so
                    // data that comes during the read can post again.
                    if (readable < size_t(FrameBytes) || hk->readPosted.exchange(true))
                        return;
                    hk->self->post(hk->gen, [hk] {
                        hk->readPosted.store(false);
                        if (hk->self->ev.readable)
                            hk->self->ev.readable();
                    });
                },
                hook);
            r = pa_stream_connect_record(s, dev.isEmpty() ? nullptr : dev.constData(), &attr, flags);
        }
        if (r < 0) {
            pa_stream_set_state_callback(s, nullptr, nullptr);
            pa_stream_set_moved_callback(s, nullptr, nullptr);
            pa_stream_set_read_callback(s, nullptr, nullptr);
            pa_stream_set_underflow_callback(s, nullptr, nullptr);
            pa_stream_unref(s);
            s = nullptr;
        }
    }
    pa_threaded_mainloop_unlock(ml);
    if (!s) {
        delete hook;
        hook = nullptr;
        err = QAudio::OpenError;
        return;
    }
    st = QAudio::IdleState; // opening: the server's answer comes as an event
}

void TAudPulseStream::close()
{
    if (!s)
        return;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    // While the lock is held no callback is running, and once cleared none can start with the old
    // hook.
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_moved_callback(s, nullptr, nullptr);
    pa_stream_set_read_callback(s, nullptr, nullptr);
    pa_stream_set_underflow_callback(s, nullptr, nullptr);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_CREATING) {
        // reap gets no pointer to this object, which may be gone by the time the server answers.
        pa_stream_set_state_callback(s, &reap, nullptr); // keeps the reference
    } else {
        if (state == PA_STREAM_READY)
            pa_stream_disconnect(s);
        pa_stream_unref(s);
    }
    s = nullptr;
    pa_threaded_mainloop_unlock(ml);
    // Events posted before the callbacks went look at the opening's number
    // before they touch the hook: it can go now.
    delete hook;
    hook = nullptr;
    ++gen;
    st = QAudio::StoppedState;
    sinceEmpty = 0;
}

void TAudPulseStream::stateNow(int paState)
{
    switch (pa_stream_state_t(paState)) {
    case PA_STREAM_READY: {
        pa_threaded_mainloop *ml = TAudServer::instance()->loop();
        pa_threaded_mainloop_lock(ml);
        // The stream may have failed since this event was posted, so the library is asked again;
        // if it is no longer ready, target is 0.
        const pa_buffer_attr *a =
            s && pa_stream_get_state(s) == PA_STREAM_READY ? pa_stream_get_buffer_attr(s) : nullptr;
        target = a && a->tlength != uint32_t(-1) ? int(a->tlength) : 0;
        pa_threaded_mainloop_unlock(ml);
        wasReady = true;
        st = QAudio::ActiveState;
        err = QAudio::NoError;
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        st = QAudio::StoppedState;
        // A stream lost after it was ready gives an I/O error, one that never became ready an open
        // error.
        err = wasReady ? QAudio::IOError : QAudio::OpenError;
        break;
    default:
        return;
    }
    // Called last, since the handler may close the stream or open it again.
    if (ev.stateChanged)
        ev.stateChanged();
}

int TAudPulseStream::writable() const
{
    if (!s || st != QAudio::ActiveState)
        return 0;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    const size_t n = pa_stream_get_state(s) == PA_STREAM_READY ? pa_stream_writable_size(s) : 0;
    pa_threaded_mainloop_unlock(ml);
    // The library gives size_t(-1) on failure, which must not reach the caller as a size.
    return n == size_t(-1) ? 0 : int(n);
}

void TAudPulseStream::write(const char *data, int len)
{
    if (!s || len <= 0)
        return;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    // No free function is given, so the library copies the data and the caller can reuse its
    // buffer. Only accepted bytes count in sinceEmpty.
    if (pa_stream_get_state(s) == PA_STREAM_READY &&
        pa_stream_write(s, data, size_t(len), nullptr, 0, PA_SEEK_RELATIVE) == 0)
        sinceEmpty += len;
    pa_threaded_mainloop_unlock(ml);
}

void TAudPulseStream::read(QByteArray *out)
{
    if (!s)
        return;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    while (pa_stream_get_state(s) == PA_STREAM_READY && pa_stream_readable_size(s) > 0) {
        const void *data = nullptr;
        size_t n = 0;
        if (pa_stream_peek(s, &data, &n) < 0)
            break;
        if (n == 0)
            break;
        if (data)
            out->append(static_cast<const char *>(data), int(n));
        else
            out->append(QByteArray(int(n), '\0')); // a hole: silence
        // A hole is dropped too; otherwise the next peek would give the same piece and the loop
        // would not end.
        pa_stream_drop(s);
    }
    pa_threaded_mainloop_unlock(ml);
}
