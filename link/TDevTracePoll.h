#pragma once

#include <QTime>
#include <QCoreApplication>
#include <functional>

class TDevFifoBank;
class TDevTransport;

// The controller's trace of radio and LAN traffic: the channel select and
// one chain of polls while any channel is selected, each record stamped
// with the time of day.
class TDevTracePoll
{
    Q_DECLARE_TR_FUNCTIONS(TDevTracePoll)
public:
    using Next = std::function<void()>;    // queues the next read()
    using Clock = std::function<QTime()>;

    TDevTracePoll(TDevTransport &link, TDevFifoBank *bank, Next next, Clock clock);

    void set(quint8 channels);
    void read();

private:
    TDevTransport &link;
    TDevFifoBank *bank;
    Next next;
    Clock clock;
    quint16 mask = 0;
    bool polling = false;                  // a poll is queued or running
};
