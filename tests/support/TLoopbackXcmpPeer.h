#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A controller's XCMP server on 127.0.0.1 with a system-chosen port. Its
// failure modes are an explicit list: closeFirst connections are closed by
// the peer right after they are accepted; the rest stay open. With
// neverRead, accepted connections are never read (and take little into
// their buffers), so a sender's data stays queued and its close hangs.
class TLoopbackXcmpPeer : public QObject
{
    Q_OBJECT
public:
    explicit TLoopbackXcmpPeer(QObject *parent = nullptr);

    quint16 port() const { return holder.localPort(); }
    // A loopback port on which nothing listens (connections are refused).
    // The peer keeps it bound, so no other program can take it meanwhile.
    quint16 refusingPort();

    // Accepted connections are closed by the peer while this many are left.
    int closeFirst = 0;
    bool neverRead = false;
    // A controller restarting: stops listening (connections are refused, the
    // port stays the peer's) or listens again on the same port.
    bool setRefusing(bool refusing);

    int connections() const { return accepted; }
    QTcpSocket *current() const { return open; }
    QByteArray received() const { return data; }
    void clearReceived() { data.clear(); }

    // Writes bytes on the open connection and flushes them as one segment.
    bool send(const QByteArray &bytes);
    // Closes the open connection from the peer's side.
    void closeCurrent();

private:
    void accept();

    QTcpServer server;
    QTcpSocket holder; // keeps the server's port while it does not listen
    QTcpSocket refuser; // bound, never listening
    QTcpSocket *open = nullptr;
    int accepted = 0;
    QByteArray data;
};
