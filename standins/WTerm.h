#pragma once

#include <QDockWidget>
#include <QList>

#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetSts_Enum.h"

class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class TK526;
class TThreadAud;
class TThreadNet;
class TTermFifoBank;

// Stand-in of the terminal dock: one button per channel, the connections
// the real dock makes to the engines, and a record of what reached it.
class WTerm : public QDockWidget
{
    Q_OBJECT
public:
    WTerm(TK526 *main, QMdiArea *mdi, TThreadNet *net, TThreadAud *aud, TTermFifoBank *bank,
          quint8 level);

    int level = 0;
    struct Enabled
    {
        int num;
        bool en;
    };
    QList<Enabled> enables;       // Enable() calls, in order
    QList<int> modes;             // setMode() calls, in order
    QList<int> configs;           // stsCfg() calls (channel numbers), in order

public slots:
    void Enable(quint8 num, bool en);
    void setMode(quint8 level);
    void stsCfg(uchar num, bool en, QString name);
    void stsNet(uchar num, TNetSts_Enum sts);
    void srcRtp(uchar num, TNetRtpTarget src);
    void errNet(uchar num, signed char err);
    void audVox(bool en);
    void rxpXcmp(int num);
    void mdiActive(QMdiSubWindow *w);

signals:
    void netRun(quint8 num, bool en);
    void audRun(quint8 num, bool en);
    void audPtt(quint8 num, bool en);
    void rtpDst(quint8 num, TNetRtpTarget dst);
    void audLvl(quint8 num, qreal v);

private:
    QPushButton *buttons[8] = {};
};
