#pragma once

#include <QMetaObject>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// ALSA's PCM devices, named as the toolkit's ALSA plugin names them, from
// ALSA's device hints (libasound): no device is opened and no toolkit plugin
// is loaded. Reading ALSA's configuration runs its hooks, one of which asks
// the sound server whether it runs and waits for its answer (a frozen server
// holds it), so a listing runs on a thread of its own; the caller waits for
// it only with a bound.
class TAudAlsaList
{
public:
    struct Lists
    {
        QStringList outputs, inputs; // as the plugin lists them, before TAudDevList's filter
    };
    // One listing on its way; done() is posted to the GUI thread's receiver.
    class Listing
    {
    public:
        // True when it ended within the bound (ms).
        bool waitFor(int boundMs);
        Lists result();

    private:
        friend class TAudAlsaList;
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        Lists lists;
    };

    // Lists on the calling thread.
    static Lists list();
    // Lists on a new thread that ends with the listing; then calls done on
    // the thread of receiver (queued).
    template <class Receiver, class Done>
    static std::shared_ptr<Listing> start(Receiver *receiver, Done done);

private:
    static std::shared_ptr<Listing> startThread(std::function<void(std::shared_ptr<Listing>)> posted);
};

template <class Receiver, class Done>
std::shared_ptr<TAudAlsaList::Listing> TAudAlsaList::start(Receiver *receiver, Done done)
{
    return startThread([receiver, done](std::shared_ptr<Listing> l) {
        QMetaObject::invokeMethod(receiver, [done, l] { done(l); }, Qt::QueuedConnection);
    });
}
