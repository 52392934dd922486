#pragma once

#include <QByteArray>
#include <QList>
#include <QThread>

#include "standins/TNetRtpTarget.h"
#include "terminal/engine/TTermNetCfg.h"

class TK526;
class TTermFifoBank;

// Stand-in of the network engine: the slots and signals of the real engine;
// it records the settings and requests it receives and sends nothing.
class TThreadNet : public QThread
{
    Q_OBJECT
public:
    TThreadNet(TK526 *parent, TTermFifoBank *bank);

    struct Call
    {
        QString slot;
        int num;
        bool en;
    };
    QList<Call> calls;               // every slot call, in order
    TTermNetCfg cfg[8] = {};         // last settings per channel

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
};
