#pragma once

#include <QCoreApplication>
#include <functional>

#include "link/TDevUsb.h"

class TDevFifoBank;
class TDevTransport;

// The controller's monitor sample streams: the channel switches and one
// chain of polls of the monitor endpoint while any channel is on. A lost
// link ends the chain; a closed device clears the channels.
class TDevMonitorPoll
{
    Q_DECLARE_TR_FUNCTIONS(TDevMonitorPoll)
public:
    using Next = std::function<void()>;    // queues the next read()

    TDevMonitorPoll(TDevTransport &link, TDevFifoBank *bank, Next next);

    void set(quint8 ch, bool on);
    void read();
    void closed() { mask = 0; }

private:
    TDevTransport &link;
    TDevFifoBank *bank;
    Next next;
    quint16 mask = 0;
    bool polling = false;                  // a poll is queued or running
    quint8 buf[TDevUsb::MonitorBufSize] = {};
};
