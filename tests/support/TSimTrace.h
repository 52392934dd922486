#pragma once

// The trace source of the simulated controller: trace select (10, 0, mask)
// and trace poll (10, 1). A poll takes the next queued reply; with nothing
// queued it is idle: no reply, so the link's read waits its real time-out
// (or, with setIdleEmpty, a reply without data at once).

#include <QByteArray>
#include <QList>

class TSimController;

class TSimTrace
{
public:
    explicit TSimTrace(TSimController &ctl);
    ~TSimTrace();
    TSimTrace(const TSimTrace &) = delete;
    TSimTrace &operator=(const TSimTrace &) = delete;

    // One trace reply: the channel word (big-endian), then the payload.
    void queueRecord(quint16 channel, const QByteArray &payload);
    // A raw reply: wire data, the RdS field (-1: data size) and the Id echoed.
    void queueReply(const QByteArray &wire, int rds = -1, int id = -1);
    void setIdleEmpty(bool on);

    QList<quint8> selects() const;   // Ch of every select received
    int polls() const;
    int pending() const;             // replies not yet taken

private:
    struct Reply
    {
        QByteArray data;
        int rds;
        int id;
    };

    TSimController &ctl;
    QList<Reply> queue;
    QList<quint8> masks;
    int pollCount = 0;
    bool idleEmpty = false;
};
