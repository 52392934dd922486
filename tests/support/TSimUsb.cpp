// The libusb 0.1 calls of the link, served by the simulated bus.
#include "TSimUsb.h"

#include <QByteArray>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <usb.h>
#include <vector>

#include "TSimController.h"

// Completes the type libusb 0.1 leaves opaque, so a handle carries the controller it reaches.
// usb_open allocates it, and usb_close or TSimUsb::reset deletes it.
struct usb_dev_handle
{
    int entry;             // bus entry the handle was opened on
    TSimController *ctl;   // null once the device left the bus
};

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

const int ENoDevice = -19;
const int EInvalid = -22;
const int ProductIndex = 2;

// One device on the simulated bus. The id comes from State::nextId and is not reused, so a
// replugged controller counts as a new device.
struct Entry
{
    int id;
    TSimController *ctl;   // null for a foreign device
    quint16 vendor;
    quint16 product;
};

// What TSimUsb and the usb_* calls share, guarded by TSimUsb::mutex(). A rescan turns entries into
// records; usb_open goes from a record through recordEntry back to an entry.
struct State
{
    std::vector<Entry> entries;
    int nextId = 1;
    bool scanned = false;
    usb_bus busRecord{};
    // Device records stay allocated until reset, so a pointer the link
    // still holds after a rescan never dangles.
    std::deque<std::unique_ptr<struct usb_device>> records;
    // Keeps older records too, so an outdated pointer still resolves to its id, which may then
    // match no entry.
    std::map<const struct usb_device *, int> recordEntry;
    std::set<usb_dev_handle *> handles;
    QStringList calls;
};

State &state()
{
    static State s;
    return s;
}

const Entry *findEntry(int id)
{
    for (const Entry &e : state().entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Builds a fresh record for each entry and links them in bus order into the list the bus record
// exposes. Earlier records drop out of the list but are not freed. The caller holds the lock.
void rescan()
{
    State &s = state();
    struct usb_device *prev = nullptr;
    s.busRecord.devices = nullptr;
    for (const Entry &e : s.entries) {
        auto rec = std::make_unique<struct usb_device>();
        std::memset(rec.get(), 0, sizeof(struct usb_device));
        std::snprintf(rec->filename, sizeof rec->filename, "%03d", e.id);
        rec->bus = &s.busRecord;
        rec->descriptor.bLength = 18;
        rec->descriptor.bDescriptorType = 1;
        rec->descriptor.idVendor = e.vendor;
        rec->descriptor.idProduct = e.product;
        rec->descriptor.iProduct = ProductIndex;
        rec->descriptor.bNumConfigurations = 2;
        rec->devnum = quint8(e.id);
        rec->prev = prev;
        if (prev)
            prev->next = rec.get();
        else
            s.busRecord.devices = rec.get();
        prev = rec.get();
        s.recordEntry[rec.get()] = e.id;
        s.records.push_back(std::move(rec));
    }
}

QString hex(int v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}
}

TSimUsb &TSimUsb::bus()
{
    static TSimUsb b;
    return b;
}

// One lock for the whole simulated bus. It is recursive, so code already holding it may call a
// method that takes it again.
std::recursive_mutex &TSimUsb::mutex()
{
    static std::recursive_mutex m;
    return m;
}

// The _any form is needed because std::condition_variable waits only with a std::mutex, and the
// lock here is recursive.
std::condition_variable_any &TSimUsb::changed()
{
    static std::condition_variable_any c;
    return c;
}

void TSimUsb::plug(TSimController *c)
{
    Lock lk(mutex());
    State &s = state();
    // Plugging a controller that is already on the bus does nothing, and plugged() is not called
    // again.
    for (const Entry &e : s.entries)
        if (e.ctl == c)
            return;
    s.entries.push_back({s.nextId++, c, 0x0451, 0x9001});
    c->plugged();
}

// Takes the controller off the bus but leaves its handles allocated with a null ctl, so the link
// still has to close them. Records already listed stay until the next usb_find_devices.
void TSimUsb::unplug(TSimController *c)
{
    Lock lk(mutex());
    State &s = state();
    for (auto it = s.entries.begin(); it != s.entries.end();) {
        if (it->ctl == c)
            it = s.entries.erase(it);
        else
            ++it;
    }
    for (usb_dev_handle *h : s.handles)
        if (h->ctl == c)
            h->ctl = nullptr;
    c->pulled();
}

void TSimUsb::plugForeign(quint16 vendor, quint16 product)
{
    Lock lk(mutex());
    State &s = state();
    s.entries.push_back({s.nextId++, nullptr, vendor, product});
}

// Frees handles that are still open, so pointers from before a reset must not be used afterwards.
// nextId keeps counting, and the controllers are not told through pulled().
void TSimUsb::reset()
{
    Lock lk(mutex());
    State &s = state();
    for (usb_dev_handle *h : s.handles)
        delete h;
    s.handles.clear();
    s.entries.clear();
    s.recordEntry.clear();
    // The list head points into records, so it is cleared before they are freed.
    s.busRecord.devices = nullptr;
    s.records.clear();
    s.scanned = false;
    s.calls.clear();
}

QStringList TSimUsb::calls() const
{
    Lock lk(mutex());
    return state().calls;
}

int TSimUsb::callCount(const QString &prefix) const
{
    Lock lk(mutex());
    int n = 0;
    for (const QString &c : state().calls)
        if (c.startsWith(prefix))
            ++n;
    return n;
}

void TSimUsb::clearCalls()
{
    Lock lk(mutex());
    state().calls.clear();
}

int TSimUsb::openHandles() const
{
    Lock lk(mutex());
    return int(state().handles.size());
}

void TSimUsb::note(const QString &call)
{
    state().calls.append(call);
}

extern "C" {

void usb_init(void)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_init"));
}

int usb_find_busses(void)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_find_busses"));
    State &s = state();
    // Reports one new bus on the first call after a reset and none after that.
    const bool first = !s.scanned;
    s.scanned = true;
    std::snprintf(s.busRecord.dirname, sizeof s.busRecord.dirname, "001");
    return first ? 1 : 0;
}

int usb_find_devices(void)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_find_devices"));
    rescan();
    return 0;
}

struct usb_bus *usb_get_busses(void)
{
    Lock lk(TSimUsb::mutex());
    return state().scanned ? &state().busRecord : nullptr;
}

// Goes from record to id to current entry. A controller scanned as id 1, then pulled and plugged
// in again, has a new id, so its old record opens nothing until the next scan. Foreign devices are
// listed but cannot be opened.
usb_dev_handle *usb_open(struct usb_device *dev)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_open"));
    State &s = state();
    auto it = s.recordEntry.find(dev);
    if (it == s.recordEntry.end())
        return nullptr;
    const Entry *e = findEntry(it->second);
    if (!e || !e->ctl)
        return nullptr;
    auto *h = new usb_dev_handle{e->id, e->ctl};
    s.handles.insert(h);
    return h;
}

int usb_close(usb_dev_handle *dev)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_close"));
    State &s = state();
    // Membership is checked before the pointer is used, so a handle no longer in the set gives
    // EInvalid, not a second delete.
    if (!s.handles.erase(dev))
        return EInvalid;
    delete dev;
    return 0;
}

int usb_get_string_simple(usb_dev_handle *dev, int index, char *buf, size_t buflen)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_get_string_simple ") + QString::number(index));
    // The order matters: ctl may be read only from a handle known to be open, and a departed
    // device reports ENoDevice whatever the index.
    if (!state().handles.count(dev))
        return EInvalid;
    if (!dev->ctl)
        return ENoDevice;
    if (index != ProductIndex)
        return EInvalid;
    return dev->ctl->productString(buf, buflen);
}

int usb_set_configuration(usb_dev_handle *dev, int configuration)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_set_configuration ") + QString::number(configuration));
    if (!state().handles.count(dev))
        return EInvalid;
    return dev->ctl ? dev->ctl->configResult(configuration) : ENoDevice;
}

int usb_claim_interface(usb_dev_handle *dev, int interface)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_claim_interface ") + QString::number(interface));
    if (!state().handles.count(dev))
        return EInvalid;
    return dev->ctl ? dev->ctl->claimResult() : ENoDevice;
}

int usb_release_interface(usb_dev_handle *dev, int interface)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_release_interface ") + QString::number(interface));
    if (!state().handles.count(dev))
        return EInvalid;
    return dev->ctl ? 0 : ENoDevice;
}

int usb_bulk_write(usb_dev_handle *dev, int ep, const char *bytes, int size, int timeout)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_bulk_write ") + hex(ep) + QStringLiteral(" ") + QString::number(size));
    // A null buffer is accepted only with size 0. The call is logged before this check, so
    // rejected writes count in callCount too.
    if (!state().handles.count(dev) || size < 0 || (size > 0 && !bytes))
        return EInvalid;
    if (!dev->ctl)
        return ENoDevice;
    return dev->ctl->write(ep, QByteArray(bytes, size), timeout);
}

int usb_bulk_read(usb_dev_handle *dev, int ep, char *bytes, int size, int timeout)
{
    Lock lk(TSimUsb::mutex());
    TSimUsb::bus().note(QStringLiteral("usb_bulk_read ") + hex(ep) + QStringLiteral(" ") + QString::number(size));
    if (!state().handles.count(dev) || size < 0 || (size > 0 && !bytes))
        return EInvalid;
    if (!dev->ctl)
        return ENoDevice;
    TSimController *ctl = dev->ctl;
    return ctl->read(ep, bytes, size, timeout);
}

} // extern "C"
