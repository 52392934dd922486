#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <functional>
#include <memory>

#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TAudJitter.h"
#include "terminal/engine/TAudOutCfg.h"
#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TAudSupervised.h"
#include "terminal/engine/TAudSupervisor.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TVocEnc.h"
#include "terminal/engine/TVocVox.h"

class TAudInput;
class TAudOutput;
class TTermFifoBank;
class TVocDec;
class TVocGen;
class TVocJBuf;

// The terminal's audio engine. Its thread is never started: every slot runs
// in the GUI thread. Captures the microphone in 20 ms frames, codes them into
// transmit records (FIFO 17); decodes received records (FIFO 9 + ch) into
// each channel's jitter buffer, from which that channel's output plays.
// Its devices are watched by its supervisor (TAudSupervisor).
class TThreadAud : public QThread, private TAudSupervised
{
    Q_OBJECT
public:
    enum : int { Channels = 8, FrameSamples = 160, FrameBytes = 320, RecordHeader = TNetRtpPacket::AudioHeadBytes };
    static const int CheckMs = TAudSupervisor::CheckMs; // between looks at the devices
    using Clock = std::function<QTime()>;

    TThreadAud(QObject *parent, TTermFifoBank *bank);
    ~TThreadAud() override;

    // The time of day in 1/65536 s, as the RTP time stamps of the network engine.
    static quint32 timeStampAt(const QTime &t);

    // Seams: the clock (the network engine's clock by default); an input or
    // a channel's output in place of the device found by name, started and
    // owned by the engine (nullptr closes it); a channel's jitter buffer,
    // which its output pulls from.
    void setClock(Clock clock);
    void setInput(TAudInput *input);
    void setOutput(quint8 num, TAudOutput *output);
    TVocJBuf *outBuffer(quint8 num) const;
    bool hasOutput(quint8 num) const;
    bool hasInput() const { return !inpDev.isNull(); }

signals:
    void mes(QString s);
    void inpVox(bool en);

public slots:
    void setOutCfg(uchar num, TAudOutCfg cfg);
    void setInpCfg(TAudInpCfg cfg);
    void setRun(uchar num, bool en);
    void setPtt(uchar num, bool en);
    void setOutLvl(uchar num, double v);
    void reqRep(uchar num);
    void rstRep(uchar num);
    // Lists the audio devices again (the audio settings windows call it when
    // they open); otherwise the list is made again only for a name not in it.
    void refreshDevices();
    // Looks at every device now (the supervisor also looks on its own timer).
    void checkDevices();

private slots:
    void readInp();
    void rxp(int num);
    void stsVox(bool en);
    void openListed();

private:
    // The engine runs in the GUI thread and is never started: its FIFOs are
    // connected directly, so a slot in another thread would race silently.
    void assertOwnThread() const { Q_ASSERT(QThread::currentThread() == thread()); }
    struct Channel
    {
        quint8 num = 0;
        TAudOutCfg cfg{};
        TAudReport rep{};
        TAudJitter jitter;
        std::unique_ptr<TVocDec> dec;
        std::unique_ptr<TVocJBuf> jbuf;
        std::unique_ptr<TVocGen> gen;
        TAudOutput *out = nullptr;
        bool named = false; // opened by its stored name (not put in by a test)
    };

    void openOut(quint8 num, bool open);
    // outputCanWait: asked by the jitter buffer when it has no frame (none:
    // the output always gets a repeat).
    void attachOut(quint8 num, TAudOutput *output, std::function<bool()> outputCanWait, bool named);
    // The supervisor's view (device d: channel d's output, or Input).
    bool isOpen(int d) const override;
    bool named(int d) const override;
    QString storedName(int d) const override;
    QAudio::State state(int d) const override;
    QAudio::Error error(int d) const override;
    quint64 progress(int d) const override;
    bool reopen(int d) override;
    bool open(int d) override;
    bool listed(int d) const override;
    bool mayPause(int d) const override;
    // Whether device d's stored name is listed; relist: on ALSA's back-end
    // the list is made again for a name not in it (a device plugged in since).
    bool listed(int d, bool relist) const;
    bool reopenOut(Channel &c);
    void joinServer();
    void openInp(bool open);
    quint32 timeStamp() const;
    qint64 nowMs();
    void attachInp(TAudInput *input, bool named);
    bool reopenInp();
    bool inputFailed() const;
    qint64 inpReady() const;
    void frameDone();
    void estimateJitter(Channel &c, quint32 stamp);

    quint16 runMask = 0;
    quint16 pttMask = 0;
    QAudioFormat format;
    Channel ch[Channels];
    TAudInpCfg inpCfg{};
    TAudInput *inp = nullptr;
    bool inpNamed = false;
    quint64 inpBytes = 0;       // bytes the input delivered
    QPointer<QIODevice> inpDev; // cleared if the input's device goes away
    TVocVox vox;
    TVocEnc enc;
    quint8 chunk[4 * FrameBytes] = {}; // bytes of one read of the input
    qint16 frame[FrameSamples] = {};
    int fill = 0;
    int missing = FrameBytes;
    TTermFifoBank *bank;
    Clock clock;
    int lastTod = -1;           // the clock's time of day at the last reading ...
    qint64 elapsed = 0;         // ... and the ms counted since the first
    TAudSupervisor *sup;
    // Stored devices handed over before ALSA's first list came (neither
    // open nor missing yet).
    bool awaitingList[Devices] = {};
};
