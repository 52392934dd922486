#pragma once

#include "app/TUsbEventSource.h"

struct udev;
struct udev_monitor;

// USB device add/remove events of the Linux kernel through libudev's monitor.
class TUdevSource : public TUsbEventSource
{
public:
    TUdevSource();
    ~TUdevSource() override;
    TUdevSource(const TUdevSource &) = delete;
    TUdevSource &operator=(const TUdevSource &) = delete;

    int fd() const override;
    bool next(QString *action) override;

private:
    udev *ctx = nullptr;
    udev_monitor *monitor = nullptr;
};
