#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "terminal/engine/TNetSts_Enum.h"

struct TNetChannel;

// The XCMP connection of one IP channel: connects to the controller, tries
// again after spaced waits, closes within a time-out, and carries the
// channel's XCMP messages between its FIFOs and the socket.
class TNetXcmpConn : public QObject
{
    Q_OBJECT
public:
    // A channel switched off waits this long for its controller to take the
    // close, then aborts the connection and reports off.
    static constexpr int StopTimeoutMs = 1000;
    // A lost connection is tried again after a wait that starts here and
    // doubles up to the longest; a connection that stayed up this long earns
    // its retries back.
    static constexpr int RetryFirstDelayMs = 1000;
    static constexpr int RetryMaxDelayMs = 8000;
    static constexpr int ConnectionHeldMs = 30000;
    // The wait before the given retry (1..).
    static int retryDelayMs(int retry);

    // Makes the channel's socket and timers; c outlives this.
    TNetXcmpConn(TNetChannel &c, QObject *parent);
    ~TNetXcmpConn() override;

    // Marks the channel running and connects (the socket already bound).
    void start();
    // Closes: gracefully when connected (running ends with the close or the
    // time-out), otherwise at once. The services are asked down.
    void stop();
    void cancelRetry();
    // Sends every message waiting in the channel's XCMP transmit FIFO
    // (dropped while not connected).
    void sendPending();
    void setTrace(bool en) { tracing = en; }

signals:
    void mes(QString s);
    void setSts(TNetSts_Enum sts);
    void xcmpTrc(QByteArray pkt);
    // The connection ended or is closing: the channel's services end too.
    void servicesDown();

private:
    class Sink;

    void connected();
    void disconnected();
    void stopOverdue();
    void failed();
    void retryDue();
    void readable();
    void connectToController();
    void waitRetry();
    void trace(quint8 dir, const quint8 *data, int len);

    TNetChannel &c;
    bool tracing = false;
};
