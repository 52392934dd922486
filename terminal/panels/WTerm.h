#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalMapper>

#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TNetSts_Enum.h"
#include "terminal/panels/TPanelPlaces.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/TTermRad.h"

class QMdiArea;
class QMdiSubWindow;
class TGraphicsLed;
class TK526;
class TTermFifoBank;
class TThreadAud;
class TThreadNet;

// The terminal dock: one button and link LED per IP channel and the group
// button. It starts the channels, creates each radio's panel when the
// channel's maker broadcast arrives, and turns panel state into the
// engines' run, level, PTT and RTP commands.
class WTerm : public QDockWidget
{
    Q_OBJECT
public:
    enum : int { Channels = 8, VeltBytes = 44, VeltWord = 0xBFFF };
    enum PanelClass : quint8 { ClassAud = 0, ClassSm = 1, ClassGm = 2, ClassDm = 3 };

    WTerm(TK526 *main, QMdiArea *mdi, TThreadNet *net, TThreadAud *aud, TTermFifoBank *fifos, int level);
    ~WTerm() override;

    void setMode(int level);
    int level() const { return lvl; }
    TK526 *mainWindow() const { return main; }

    QPushButton *channelButton(int num) { return num >= 0 && num < Channels ? &buttons[num] : nullptr; }
    QPushButton *groupButton() { return &grpButton; }
    TGraphicsLed *channelLed(int num) const { return num >= 0 && num < Channels ? leds[num] : nullptr; }
    TTermRad *panel(int num) const { return num >= 0 && num < Channels ? panels[num].data() : nullptr; }
    TTermGrp *groupPanel() const { return group.data(); }
    quint16 pttMask() const { return ptt; }
    quint16 connMask() const { return conn; }

public slots:
    void Enable(uchar num, bool en);

signals:
    void netRun(uchar num, bool en);
    void audRun(uchar num, bool en);
    void audLvl(uchar num, double v);
    void audPtt(uchar num, bool en);
    void rtpDst(uchar num, TNetRtpTarget dst);

private slots:
    void toggledButtonRad(int num);
    void toggledButtonGroup(bool on);
    void rxpXcmp(int num);
    void stsCfg(uchar num, bool en, QString name);
    void stsNet(uchar num, TNetSts_Enum sts);
    void srcRtp(uchar num, TNetRtpTarget src);
    void destroyedTerm(int num);
    void rdyRad(int num);
    void volTerm(int num);
    void pttTerm(int num);
    void runGroup(uchar num);
    void pttGroup(bool en);
    void destroyedGroup();
    void mdiActive(QMdiSubWindow *w);
    void errNet(uchar num, signed char err);
    void audVox(bool en);

private:
    void openGroup();
    void closeGroup();
    void keepGroupInSight();
    void closeRad(int num);
    void attachRx(int num);
    void detachRx(int num);
    TTermRad *createPanel(quint8 cls, int num);
    void release(QObject *w);
    void takeWindow(int slot, QMdiSubWindow *w, bool forGood);
    int panelIndex(const QMdiSubWindow *w) const;

    TK526 *main;
    QMdiArea *mdi;
    TThreadNet *net;
    TThreadAud *aud;
    TTermFifoBank *fifos;
    int lvl;
    QPushButton buttons[Channels];
    QPushButton grpButton;
    TGraphicsLed *leds[Channels] = {};
    // Guarded: the MDI area may delete its windows before the dock goes.
    QPointer<TTermRad> panels[Channels];
    QPointer<TTermGrp> group;
    quint16 ptt = 0;
    quint16 conn = 0;
    QSignalMapper btnMapper;
    QSignalMapper delMapper;
    QSignalMapper rdyMapper;
    QSignalMapper volMapper;
    QSignalMapper pttMapper;
    QSignalMapper rxMapper;
    TPanelPlaces places;
    bool dying = false; // in the destructor: windows are deleted at once
    // The channel he made heard (his panel's, or the group's members), kept
    // while its panel is away: it follows his activations as the places
    // tell of them.
    enum : int { NoneHeard = -1, HeardGroup = Channels };
    int heard = NoneHeard;
};
