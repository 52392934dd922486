#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;
class TThreadNet;
struct TNetRtpEntry;

// A controller's RTP service ports on 127.0.0.1, each a UDP socket with a
// system-chosen port, opened before the engine sends to them. Keeps every
// datagram received; can record the traffic of both directions into a
// PCAP file (raw IPv4 with UDP headers).
class TLoopbackRtpPeer : public QObject
{
    Q_OBJECT
public:
    struct Datagram
    {
        int socket;        // index of the peer socket
        quint16 fromPort;  // the engine's port
        QByteArray data;
    };

    explicit TLoopbackRtpPeer(int sockets, QObject *parent = nullptr);
    ~TLoopbackRtpPeer() override;

    quint16 port(int socket) const;
    // The socket's descriptor, for a sender of its own thread (sendto).
    qintptr descriptor(int socket) const;
    // A service port closed for a moment: datagrams to it are refused (an
    // ICMP report goes back) while the port stays the peer's. Open again, it
    // takes datagrams from the engine's port fromPort only.
    bool setRefusing(int socket, bool refusing, quint16 fromPort = 0);
    // Channel n's AUDIO service (A-law) described as peer socket n, for every
    // socket, each channel's answer awaited up to waitMs and its audio
    // switched on; own[n], when given, gets what channel n announced. False
    // when a channel did not answer.
    bool connectAudio(TThreadNet &net, TNetRtpEntry *own = nullptr, int waitMs = 5000) const;
    // Sends from peer socket i to the engine's port on 127.0.0.1.
    bool send(int socket, quint16 toPort, const QByteArray &data);

    QList<Datagram> received;
    QList<QByteArray> receivedOn(int socket) const;

    // Starts writing every datagram (both directions) into a PCAP file.
    bool record(const QString &path);

private:
    void read(int socket);
    void writePcap(quint16 srcPort, quint16 dstPort, const QByteArray &payload);

    QList<QUdpSocket *> sockets;
    class QFile *pcap = nullptr;
    quint32 frames = 0; // records written, their made-up capture time
};
