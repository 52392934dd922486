#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include "terminal/engine/TNetChannel.h"
#include "terminal/engine/TNetRtpServices.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetSts_Enum.h"
#include "terminal/engine/TNetXcmpConn.h"
#include "terminal/engine/TTermNetCfg.h"

class TK526;
class TNetIpChannel;
class TTermFifoBank;
class TFifo;

// The terminal's network engine: the facade over eight IP channels, each
// with one XCMP connection over TCP and five RTP/RTCP services over UDP. It
// sends the audio engine's records to the channels that carry audio. Its
// thread is never started: every slot runs in the GUI thread.
class TThreadNet : public QThread
{
    Q_OBJECT
public:
    enum : int { Channels = 8 };

    // main may be null and is not made the parent (owner is).
    TThreadNet(TK526 *main, TTermFifoBank *bank, QObject *owner = nullptr);
    ~TThreadNet() override;

    const TNetChannel &channel(int num) const;
    bool channelRunning(int num) const { return channel(num).running(); }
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
    // One second of a service's report timer (num: channel << 8 | service).
    void rtpTmr(int num);
    void audTxp();

private:
    // The engine runs in the GUI thread and is never started: its FIFOs are
    // connected directly, so a slot in another thread would race silently.
    void assertOwnThread() const { Q_ASSERT(QThread::currentThread() == thread()); }
    static bool validChannel(uchar num) { return num < Channels; }
    void route(int num);
    quint32 newSsrc() const;

    TK526 *main;
    quint16 audMask = 0;
    TNetIpChannel *ch[Channels];
    TTermFifoBank *bank;
    TFifo *audTx;
};
