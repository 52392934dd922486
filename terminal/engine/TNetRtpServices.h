#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "terminal/engine/TNetRtpTarget.h"

class QAbstractSocket;
class QUdpSocket;
struct TNetChannel;
struct TNetService;

// The five RTP/RTCP services of one IP channel: connects their sockets to
// the controller's description, receives into the service FIFOs, sends the
// services' and the audio engine's payloads, and sends the sender reports.
class TNetRtpServices : public QObject
{
    Q_OBJECT
public:
    enum : int {
        DatagramBytes = 1580,  // one receive buffer for every service socket
        ServiceTxMax = DatagramBytes - 12, // largest service payload sent
        AudioRecordMax = 6 + 512           // largest audio record sent
    };
    // A service socket logs its far side's refusals at most once this often.
    static constexpr int RefusedLogMs = 1000;

    // A new SSRC, taken by no service of the engine.
    using NewSsrc = std::function<quint32()>;

    // Makes the channel's service sockets and report timers; c outlives this.
    TNetRtpServices(TNetChannel &c, NewSsrc newSsrc, QObject *parent);
    ~TNetRtpServices() override;

    // The controller's description of its services: the sockets connect to it.
    void setTarget(const TNetRtpTarget &dst);
    // Closes the connected service sockets.
    void disconnectAll();
    // One audio payload of the audio engine's payload type pt (dropped for
    // a type the channel does not send).
    void sendAudio(quint16 pt, quint32 ts, const quint8 *payload, int len);
    // Sends every payload waiting in service s's transmit FIFO.
    void sendPending(int s);
    // One second of service s's report timer.
    void reportTick(int s);
    void setTrace(bool en) { tracing = en; }

signals:
    void mes(QString s);
    void rtpSrc(TNetRtpTarget src);
    void appTrc(QByteArray pkt);

private:
    void connected(int s);
    void disconnected(int s);
    void failed(int s);
    void readable(int s);
    void clearServices();
    QString serviceErrorText(const QAbstractSocket *u) const;
    QString serviceText(const QAbstractSocket *u) const;
    QUdpSocket *sendSocket(const TNetService &v) const;
    bool writeService(QUdpSocket *u, const quint8 *data, int len);
    void logRefused(const QUdpSocket *u, const QString &why);
    void sendRtp(int s, quint8 pt, quint32 ts, const quint8 *payload, int len);
    void sendReport(int s);
    void receive(const QUdpSocket *u, int n);
    void trace(quint8 dir, const quint8 *data, int len);

    TNetChannel &c;
    NewSsrc newSsrc;
    bool tracing = false;
    quint8 rxBuf[DatagramBytes];
    quint8 txBuf[12 + ServiceTxMax + 1];
};
