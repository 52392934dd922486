/*
 * Plays the server end of a TCP connection on the loopback for a test. The constructor reserves a
 * port and listens on it; accept() then takes incoming connections, keeps the newest in open and
 * gathers its bytes in data. send() and closeCurrent() act on that connection.
 */
#include "TLoopbackXcmpPeer.h"

#include <QTcpSocket>

TLoopbackXcmpPeer::TLoopbackXcmpPeer(QObject *parent) : QObject(parent)
{
    // Port 0 lets the system choose, so the holder must bind before the server can listen on the
    // number it got.
    holder.bind(QHostAddress(QHostAddress::LocalHost), 0,
                QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    server.listen(QHostAddress::LocalHost, holder.localPort());
    connect(&server, &QTcpServer::newConnection, this, &TLoopbackXcmpPeer::accept);
}

quint16 TLoopbackXcmpPeer::refusingPort()
{
    if (refuser.state() != QAbstractSocket::BoundState)
        refuser.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    return refuser.localPort();
}

bool TLoopbackXcmpPeer::setRefusing(bool refusing)
{
    if (refusing) {
        server.close();
        return true;
    }
    return server.isListening() || server.listen(QHostAddress::LocalHost, holder.localPort());
}

void TLoopbackXcmpPeer::accept()
{
    // One newConnection signal may stand for several waiting connections, hence the loop.
    while (QTcpSocket *s = server.nextPendingConnection()) {
        accepted += 1;
        s->setParent(this);
        if (closeFirst > 0) {
            closeFirst -= 1;
            s->close();
            s->deleteLater();
            continue;
        }
        if (open)
            open->deleteLater();
        open = s;
        if (neverRead) {
            s->setReadBufferSize(1);
            s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            continue;
        }
        connect(s, &QTcpSocket::readyRead, this, [this, s] { data += s->readAll(); });
    }
}

bool TLoopbackXcmpPeer::send(const QByteArray &bytes)
{
    if (!open)
        return false;
    const bool ok = open->write(bytes) == bytes.size();
    open->flush();
    return ok;
}

void TLoopbackXcmpPeer::closeCurrent()
{
    if (!open)
        return;
    open->close();
    open->deleteLater();
    open = nullptr;
}
