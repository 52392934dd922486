#pragma once

// The libusb 0.1 double: the usb_* calls the link makes, over one simulated
// bus of TSimController devices (and foreign devices the link must skip).
// Plugging and unplugging change the bus; the device list the link walks
// follows at its next usb_find_devices, as with the real library. A handle
// of a device that left the bus fails every call with -19 (ENODEV).

#include <QStringList>
#include <condition_variable>
#include <mutex>

class TSimController;

class TSimUsb
{
public:
    static TSimUsb &bus();

    void plug(TSimController *c);
    void unplug(TSimController *c);
    void plugForeign(quint16 vendor, quint16 product);

    // Forgets every device, handle and logged call (between tests).
    void reset();

    // libusb calls made, one line each, e.g. "usb_bulk_write 0x1 8".
    QStringList calls() const;
    int callCount(const QString &prefix) const;
    void clearCalls();
    int openHandles() const;

    static std::recursive_mutex &mutex();
    static std::condition_variable_any &changed();

    // Used by the double's usb_* functions, with the lock held.
    void note(const QString &call);

private:
    TSimUsb() = default;
};
