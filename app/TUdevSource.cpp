/*
 * Receives USB device events from udev through a monitor whose descriptor fd() hands out and whose
 * events next() takes one at a time.
 */
#include "app/TUdevSource.h"

#include <libudev.h>

TUdevSource::TUdevSource()
{
    ctx = udev_new();
    if (!ctx)
        return;
    monitor = udev_monitor_new_from_netlink(ctx, "udev");
    if (!monitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        // A half-configured monitor is dropped, so fd() gives -1 and next() gives false.
        udev_monitor_unref(monitor);
        monitor = nullptr;
    }
}

TUdevSource::~TUdevSource()
{
    if (monitor)
        udev_monitor_unref(monitor);
    if (ctx)
        udev_unref(ctx);
}

int TUdevSource::fd() const
{
    return monitor ? udev_monitor_get_fd(monitor) : -1;
}

bool TUdevSource::next(QString *action)
{
    if (!monitor)
        return false;
    udev_device *dev = udev_monitor_receive_device(monitor);
    if (!dev)
        return false;
    // The string belongs to the device, so it is copied before the unref.
    const char *a = udev_device_get_action(dev);
    *action = a ? QString::fromLatin1(a) : QString();
    udev_device_unref(dev);
    return true;
}
