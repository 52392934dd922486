#pragma once

#include <QMutex>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "link/TDevRequest.h"

// The link's requests in posting order. Its lock is held only to add or take
// a request, never while one is carried out. One dispatcher takes them: the
// first request after the queue ran empty starts it (startDispatcher, called
// under the lock so two posts never start two), and it ends when take()
// finds nothing.
class TDevRequestQueue
{
public:
    using Start = std::function<void()>;
    using Accepted = std::function<void(int type)>;

    // accepted runs under the lock for each request queued, before any
    // dispatcher can take it.
    explicit TDevRequestQueue(Start startDispatcher, Accepted accepted = {});
    ~TDevRequestQueue();
    TDevRequestQueue(const TDevRequestQueue &) = delete;
    TDevRequestQueue &operator=(const TDevRequestQueue &) = delete;

    // Queues one request, taking ownership of data (new[]); after stop() or
    // close() it is freed instead and false returned.
    bool add(int type, quint8 *data, int length);

    // The next request for the dispatcher; null when there is none (after a
    // stop the rest is dropped): the dispatcher must end then.
    std::unique_ptr<TDevRequest> take();

    // No request is taken after this; the dispatcher is started if idle, so
    // it drops what is queued and ends.
    void stop();
    // As stop(), without starting a dispatcher (the owner is going away).
    void close();
    // Frees what is left; for the owner once its dispatcher has ended.
    void clear();

    // No dispatcher running or due.
    bool idle() const;
    // Adds that had to wait for the lock (diagnostics).
    int waits() const { return waitCount.load(); }

private:
    void startIfIdle();    // under the lock

    Start startDispatcher;
    Accepted accepted;
    mutable QMutex mutex;
    std::deque<std::unique_ptr<TDevRequest>> requests;
    bool stopped = false;
    bool dispatching = false;
    std::atomic<int> waitCount{0};
};
