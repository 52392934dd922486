#pragma once

#include <QList>
#include <QThread>

#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TAudOutCfg.h"

class TK526;
class TTermFifoBank;

// Stand-in of the audio engine: the slots and signals of the real engine;
// it records what it receives and plays nothing.
class TThreadAud : public QThread
{
    Q_OBJECT
public:
    TThreadAud(TK526 *parent, TTermFifoBank *bank);

    struct Call
    {
        QString slot;
        int num;
        bool en;
    };
    QList<Call> calls;           // every slot call, in order
    TAudOutCfg out[8] = {};      // last output settings per channel
    TAudInpCfg inp = {};         // last input settings

public slots:
    void setOutCfg(uchar num, TAudOutCfg cfg);
    void setInpCfg(TAudInpCfg cfg);
    void setRun(uchar num, bool en);
    void setPtt(uchar num, bool en);
    void setOutLvl(uchar num, double v);
    void reqRep(uchar num);
    void rstRep(uchar num);

signals:
    void mes(QString s);
    void inpVox(bool en);
};
