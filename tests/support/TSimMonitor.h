#pragma once

// The monitor stream of the simulated controller on endpoint 0x82, and its
// channel switches (unit 11: Op 1 on, Op 0 off). A read takes the next
// queued block or result; with nothing queued it is idle: a real 100 ms
// time-out, never an immediate return. Streaming mode fills idle reads with
// a block of each switched-on channel in turn.

#include <QByteArray>
#include <QList>
#include <QStringList>

class TSimController;

class TSimMonitor
{
public:
    explicit TSimMonitor(TSimController &ctl);
    ~TSimMonitor();
    TSimMonitor(const TSimMonitor &) = delete;
    TSimMonitor &operator=(const TSimMonitor &) = delete;

    // A block as it leaves endpoint 0x82: the channel (big-endian), two
    // unused bytes, then the samples.
    static QByteArray block(quint16 channel, const QByteArray &samples);

    void queueBlock(const QByteArray &raw);
    void queueResult(int result);      // a libusb result: -5, -19, 0 (empty read)
    void setStreaming(bool on);

    quint16 channels() const;          // switched on by the commands received
    // "on <ch>", "off <ch>", "read <result>" in order.
    QStringList events() const;
    int reads() const;

private:
    struct Item
    {
        QByteArray raw;
        int result = 0;
        bool isBlock = true;
    };

    int serve(QByteArray *out, int size);

    TSimController &ctl;
    QList<Item> queue;
    QStringList log;
    quint16 on = 0;
    bool streaming = false;
    int nextChannel = 0;
    quint32 sample = 0;
};
