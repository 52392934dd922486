#pragma once

#include <QString>

// A source of USB device-change events behind a file descriptor that
// becomes readable when an event waits.
class TUsbEventSource
{
public:
    virtual ~TUsbEventSource();
    // The descriptor to watch; -1 when the source could not be opened.
    virtual int fd() const = 0;
    // Takes one waiting event; false when none could be read.
    virtual bool next(QString *action) = 0;
};
