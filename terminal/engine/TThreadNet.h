#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include "terminal/engine/TNetChannel.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetSts_Enum.h"
#include "terminal/engine/TTermNetCfg.h"

class QAbstractSocket;
class QHostAddress;
class QUdpSocket;
class TK526;
class TTermFifoBank;

// The terminal's network engine: eight IP channels, each with one XCMP
// connection over TCP and five RTP/RTCP services over UDP. Its thread is
// never started: every slot runs in the GUI thread.
class TThreadNet : public QThread
{
    Q_OBJECT
public:
    enum : int { Channels = 8 };
    enum : int {
        DatagramBytes = 1580,  // one receive buffer for every service socket
        ServiceTxMax = DatagramBytes - 12, // largest service payload sent
        AudioRecordMax = 6 + 512           // largest audio record sent
    };

    // main may be null and is not made the parent (owner is).
    TThreadNet(TK526 *main, TTermFifoBank *bank, QObject *owner = nullptr);
    ~TThreadNet() override;

    const TNetChannel &channel(int num) const { return ch[num]; }
    bool channelRunning(int num) const { return ch[num].running(); }
    // A channel switched off waits this long for its controller to take the
    // close, then aborts the connection and reports off.
    static const int StopTimeoutMs = 1000;
    // A lost XCMP connection is tried again after a wait that starts here
    // and doubles up to the longest; a connection that stayed up this long
    // earns its retries back.
    static const int RetryFirstDelayMs = 1000;
    static const int RetryMaxDelayMs = 8000;
    static const int ConnectionHeldMs = 30000;
    // The wait before the given retry (1..).
    static int retryDelayMs(int retry);
    // A service socket logs its far side's refusals at most once this often.
    static const int RefusedLogMs = 1000;
    quint16 audioRunMask() const { return audMask; }

    // The time of day in 1/65536 s (RTP time stamps, arrival times).
    static quint32 rtpNow();
    // NTP seconds << 32 | fraction, on the system's own calendar scale.
    static quint64 ntpNow();

public slots:
    void setCfg(uchar num, TTermNetCfg cfg);
    void getCfg(uchar num);
    void setRun(uchar num, bool en);
    void audRun(uchar num, bool en);
    void audPtt(uchar num, bool en);
    void txpSync(uchar num);
    void rtpDst(uchar num, TNetRtpTarget dst);
    void rstRep(uchar num);
    void reqRep(uchar num);
    void runTrcNet(uchar num, bool en);
    void runTrcRad(uchar num, bool en);

signals:
    void stsCfg(uchar num, bool en, QString name);
    void setSts(uchar num, TNetSts_Enum sts);
    void rtpSrc(uchar num, TNetRtpTarget src);
    void xcmpTrc(uchar num, QByteArray pkt);
    void audTrc(uchar num, QByteArray pkt);
    void appTrc(uchar num, QByteArray pkt);
    void mes(QString s);
    void rxpSync();
    void errHost(uchar num, signed char err);

private slots:
    void xcmpConnect(int num);
    void xcmpDisconnect(int num);
    void stopOverdue(int num);
    void xcmpError(int num);
    void retryDue(int num);
    void xcmpRx(int num);
    void xcmpTxp(int num);
    void rtpConnect(int num);
    void rtpDisconnect(int num);
    void rtpError(int num);
    void rtpRx(int num);
    void rtpTmr(int num);
    void appTxp(int num);
    void audTxp();

private:
    // The engine runs in the GUI thread and is never started: its FIFOs are
    // connected directly, so a slot in another thread would race silently.
    void assertOwnThread() const { Q_ASSERT(QThread::currentThread() == thread()); }
    class XcmpSink;

    static bool validChannel(uchar num) { return num < Channels; }
    static void setBit(quint16 *mask, uchar num, bool en);
    void route(int num);
    void bindSockets(TNetChannel &c);
    void bindLocal(const TNetChannel &c, QAbstractSocket *s, const QHostAddress &local, quint16 port,
                   const QString &service);
    void connectXcmp(TNetChannel &c);
    void waitRetry(TNetChannel &c);
    void cancelRetry(TNetChannel &c);
    static qint64 nowMs();
    void stop(TNetChannel &c);
    void disconnectServices(TNetChannel &c);
    void clearServices(TNetChannel &c);
    QString endpoints(const QAbstractSocket *s) const;
    QString serviceErrorText(const TNetChannel &c, const QAbstractSocket *s) const;
    QString serviceText(const TNetChannel &c, const QAbstractSocket *s) const;
    quint32 newSsrc() const;
    QUdpSocket *sendSocket(const TNetChannel &c, const TNetService &v) const;
    bool writeService(TNetChannel &c, QUdpSocket *u, const quint8 *data, int len);
    void logRefused(TNetChannel &c, const QUdpSocket *u);
    void sendRtp(TNetChannel &c, int s, quint8 pt, quint32 ts, const quint8 *payload, int len);
    void sendReport(TNetChannel &c, int s);
    void receive(TNetChannel &c, const QUdpSocket *u, int n);
    void traceXcmp(const TNetChannel &c, quint8 dir, const quint8 *data, int len);
    void traceApp(const TNetChannel &c, quint8 dir, const quint8 *data, int len);

    TK526 *main;
    quint16 audMask = 0;
    quint16 trcNetMask = 0;
    quint16 trcRadMask = 0;
    TNetChannel ch[Channels];
    TTermFifoBank *bank;
    TFifo *audTx;
    quint8 rxBuf[DatagramBytes];
    quint8 txBuf[12 + ServiceTxMax + 1];
};
