/*
 * Passes requests from several posting threads to one dispatcher under a single mutex. The
 * dispatching flag goes up before the starter is called and comes down only when take() finds
 * nothing, so add() can tell whether a dispatcher will still see its request. Once stopped is set
 * it stays set.
 */
#include "link/TDevRequestQueue.h"

#include <QMutexLocker>

TDevRequestQueue::TDevRequestQueue(Start start, Accepted onAccepted)
    : startDispatcher(std::move(start)), accepted(std::move(onAccepted))
{
}

TDevRequestQueue::~TDevRequestQueue() = default;

bool TDevRequestQueue::add(int type, quint8 *data, int length)
{
    if (!mutex.tryLock()) {
        ++waitCount;
        mutex.lock();
    }
    // No request owns the data yet, so it is freed here. The accepted callback is skipped too, and
    // nobody counts an end that would not come.
    if (stopped) {
        mutex.unlock();
        delete[] data;
        return false;
    }
    if (accepted)
        accepted(type);
    requests.push_back(std::make_unique<TDevRequest>(type, data, length));
    startIfIdle();
    mutex.unlock();
    return true;
}

std::unique_ptr<TDevRequest> TDevRequestQueue::take()
{
    QMutexLocker lock(&mutex);
    if (stopped)
        requests.clear();
    // Testing for empty and lowering the flag share one lock: a concurrent add() is either seen
    // here or starts the dispatcher again.
    if (requests.empty()) {
        dispatching = false;
        return nullptr;
    }
    std::unique_ptr<TDevRequest> r = std::move(requests.front());
    requests.pop_front();
    return r;
}

void TDevRequestQueue::stop()
{
    QMutexLocker lock(&mutex);
    stopped = true;
    startIfIdle();
}

void TDevRequestQueue::close()
{
    QMutexLocker lock(&mutex);
    stopped = true;
}

void TDevRequestQueue::clear()
{
    QMutexLocker lock(&mutex);
    requests.clear();
}

bool TDevRequestQueue::idle() const
{
    QMutexLocker lock(&mutex);
    return !dispatching;
}

void TDevRequestQueue::startIfIdle()
{
    if (dispatching)
        return;
    // A dispatcher that saw the queue empty may still be on its way out:
    // the starter lets it end before starting it again.
    dispatching = true;
    if (startDispatcher)
        startDispatcher();
}
