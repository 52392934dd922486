#include "terminal/engine/TAudAlsaList.h"

#include <alsa/asoundlib.h>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// One mode's devices as the toolkit's ALSA plugin lists them: every hint of
// that direction with a description, "null" left out, and "default" first
// when ALSA has no hint of it but lists something.
QStringList hinted(void **hints, const char *direction)
{
    QStringList out;
    bool hasDefault = false;
    for (void **n = hints; *n; ++n) {
        char *name = snd_device_name_get_hint(*n, "NAME");
        if (name && std::strcmp(name, "null") != 0) {
            char *desc = snd_device_name_get_hint(*n, "DESC");
            char *io = snd_device_name_get_hint(*n, "IOID");
            if (desc && (!io || std::strcmp(io, direction) == 0)) {
                out.append(QString::fromLatin1(name));
                hasDefault = hasDefault || std::strcmp(name, "default") == 0;
            }
            std::free(desc);
            std::free(io);
        }
        std::free(name);
    }
    if (!hasDefault && !out.isEmpty())
        out.prepend(QStringLiteral("default"));
    return out;
}
} // namespace

TAudAlsaList::Lists TAudAlsaList::list()
{
    Lists l;
    void **hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0)
        return l;
    l.outputs = hinted(hints, "Output");
    l.inputs = hinted(hints, "Input");
    snd_device_name_free_hint(hints);
    return l;
}

bool TAudAlsaList::Listing::waitFor(int boundMs)
{
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return done; });
}

TAudAlsaList::Lists TAudAlsaList::Listing::result()
{
    std::lock_guard<std::mutex> lock(m);
    return lists;
}

std::shared_ptr<TAudAlsaList::Listing> TAudAlsaList::startThread(std::function<void(std::shared_ptr<Listing>)> posted)
{
    auto listing = std::make_shared<Listing>();
    // Detached: a listing held by a frozen server must not hold the exit.
    std::thread([listing, posted] {
        const Lists l = list();
        {
            std::lock_guard<std::mutex> lock(listing->m);
            listing->lists = l;
            listing->done = true;
        }
        listing->cv.notify_all();
        posted(listing);
    }).detach();
    return listing;
}
