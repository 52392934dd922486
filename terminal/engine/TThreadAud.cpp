#include "terminal/engine/TThreadAud.h"

#include <QAudioDeviceInfo>
#include <cstring>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudQtInput.h"
#include "terminal/engine/TAudQtOutput.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TVocDec.h"
#include "terminal/engine/TVocGen.h"
#include "terminal/engine/TVocJBuf.h"
#include "terminal/engine/TVocRate.h"

namespace {
const int SampleRate = 8000;
const quint16 StartFrames = 100;     // output setting before the first setOutCfg
const double ToneHz = 1000.0;
const double ToneLevel = 0.5;
const int OutBufferBytes = 1280;      // 80 ms: the backend's default adds 250 ms
// A PulseAudio output with less than this free still plays over 40 ms and
// pulls one period per tick, so an empty jitter buffer need not repeat a
// frame yet (with two periods free it would ask again at once, in a loop).
const int OutWaitFreeBytes = 2 * TThreadAud::FrameBytes;
// A cushion of one frame gathered before playing takes up the packets that
// come a little later than the output's pull.
const quint16 OutStartFrames = TVocJBuf::LiveStartFrames;
const int InpBufferBytes = 320;
const int RxRecordBytes = TNetRtpPacket::AudioHeadBytes + TNetRtpPacket::MaxAudioPayload;
const int TxRecordBytes = RxRecordBytes;
const quint16 PtAlaw = 8;
const quint16 PtMulaw = 0;
const quint16 PtLinear = 96;

} // namespace

TThreadAud::TThreadAud(QObject *parent, TTermFifoBank *bank)
    : QThread(parent), bank(bank), clock([] { return TNetClock::instance()->now().time(); })
{
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);

    for (int n = 0; n < Channels; ++n) {
        Channel &c = ch[n];
        c.num = quint8(n);
        c.cfg.frames = StartFrames;
        c.dec.reset(new TVocDec);
        c.jbuf.reset(new TVocJBuf(&c.cfg, &c.rep, bank->fifo(TTermFifoBank::outCopy(n))));
        c.gen.reset(new TVocGen(ToneHz, ToneLevel, bank->fifo(TTermFifoBank::outCopy(n))));
        connect(bank->fifo(TTermFifoBank::rxAudio(n)), &TFifo::Data, this, [this, n] { rxp(n); });
    }
    connect(&vox, &TVocVox::Sts, this, &TThreadAud::stsVox);
    connect(TAudDevices::instance(), &TAudDevices::mes, this, &TThreadAud::mes);
    // Queued: a listing may happen inside a hand-over, which says its own.
    connect(TAudDevices::instance(), &TAudDevices::changed, this, &TThreadAud::devicesChanged,
            Qt::QueuedConnection);
    bank->fifo(TTermFifoBank::TxAudio)->Run(true);
}

TThreadAud::~TThreadAud()
{
    // Devices first: they read from the jitter buffers and the input device.
    openInp(false);
    for (int n = 0; n < Channels; ++n)
        openOut(quint8(n), false);
}

quint32 TThreadAud::timeStampAt(const QTime &t)
{
    return TNetClock::rtpTime(t);
}

quint32 TThreadAud::timeStamp() const
{
    return timeStampAt(clock());
}

void TThreadAud::setClock(Clock c)
{
    clock = std::move(c);
}

TVocJBuf *TThreadAud::outBuffer(quint8 num) const
{
    return num < Channels ? ch[num].jbuf.get() : nullptr;
}

bool TThreadAud::hasOutput(quint8 num) const
{
    return num < Channels && ch[num].out != nullptr;
}

void TThreadAud::setOutCfg(uchar num, TAudOutCfg cfg)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    openOut(num, false);
    ch[num].cfg = cfg;
    openOut(num, true);
}

void TThreadAud::refreshDevices()
{
    assertOwnThread();
    TAudDevices::instance()->refresh();
}

void TThreadAud::openOut(quint8 num, bool open)
{
    Channel &c = ch[num];
    if (!open) {
        if (c.out) {
            c.jbuf->SetPlayout({});
            c.out->disconnect(this);
            c.out->stop();
            delete c.out;
            c.out = nullptr;
        }
        return;
    }
    QAudioDeviceInfo d;
    if (!TAudDevices::instance()->find(QAudio::AudioOutput, c.cfg.nameLen, c.cfg.name, &d)) {
        sayMissingOut(c);
        return;
    }
    // Only PulseAudio's output asks again after an empty read; ALSA's asks
    // once a period, so an empty read would leave it a period short (an
    // underrun): it gets a repeated frame.
    attachOut(num, new TAudQtOutput(d, format, OutBufferBytes), d.realm() == TAudDevList::PulseRealm);
}

void TThreadAud::attachOut(quint8 num, TAudOutput *output, bool outputCanWait)
{
    Channel &c = ch[num];
    c.jitter = TAudJitter{};
    c.rep = TAudReport{};
    c.out = output;
    c.out->setParent(this);
    c.outRestarted = false;
    c.outRestartQueued = false;
    TVocJBuf::Playout playout{OutStartFrames, {}};
    if (outputCanWait)
        playout.outputCanWait = [output] {
            return output->state() == QAudio::ActiveState && output->bytesFree() < OutWaitFreeBytes;
        };
    c.jbuf->SetPlayout(playout);
    connect(c.out, &TAudOutput::stateChanged, this, [this, num] { stateOut(num); });
    c.outBusy = true;
    c.out->start(c.jbuf.get());
    c.outBusy = false;
}

void TThreadAud::setOutput(quint8 num, TAudOutput *output)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    openOut(num, false);
    if (output)
        attachOut(num, output, false);
}

bool TThreadAud::outputFailed(const Channel &c) const
{
    // An underrun (an empty buffer in pull mode) is no failure.
    if (!c.out)
        return false;
    const QAudio::Error e = c.out->error();
    return e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError;
}

void TThreadAud::stateOut(int num)
{
    Channel &c = ch[num];
    if (c.outBusy || c.outRestartQueued || !outputFailed(c))
        return;
    // Reopened after the output's own handling has returned.
    c.outRestartQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, num] {
            Channel &k = ch[num];
            k.outRestartQueued = false;
            if (outputFailed(k))
                restartOut(quint8(num));
        },
        Qt::QueuedConnection);
}

void TThreadAud::restartOut(quint8 num)
{
    // As the input: one reopen per failure, then none until the output has
    // played again (a device that keeps failing is not reopened in a loop).
    Channel &c = ch[num];
    if (c.outRestarted && c.jbuf->framesHandedOut() == c.outPlayedAt)
        return;
    c.outRestarted = true;
    c.outPlayedAt = c.jbuf->framesHandedOut();
    emit mes(tr("Звук: вывод канала %1 («%2») остановлен с ошибкой, открывается снова")
                 .arg(num + 1)
                 .arg(TAudDevName::fromCfg(c.cfg.nameLen, c.cfg.name)));
    c.outBusy = true;
    c.out->stop();
    c.out->start(c.jbuf.get());
    c.outBusy = false;
}

void TThreadAud::sayMissingOut(Channel &c)
{
    // Nothing stored, nothing missing: a configuration made without devices.
    if (c.cfg.nameLen == 0)
        return;
    c.missingAt = TAudDevices::instance()->generation();
    emit mes(tr("Звук: устройство вывода канала %1 «%2» не найдено, канал не звучит")
                 .arg(c.num + 1)
                 .arg(TAudDevName::fromCfg(c.cfg.nameLen, c.cfg.name)));
}

void TThreadAud::sayMissingInp()
{
    if (inpCfg.nameLen == 0)
        return;
    inpMissingAt = TAudDevices::instance()->generation();
    emit mes(tr("Звук: устройство ввода «%1» не найдено, микрофон не работает")
                 .arg(TAudDevName::fromCfg(inpCfg.nameLen, inpCfg.name)));
}

void TThreadAud::devicesChanged()
{
    TAudDevices *devices = TAudDevices::instance();
    const qint64 now = devices->generation();
    for (Channel &c : ch)
        if (c.missingAt != now && c.cfg.nameLen != 0
            && !devices->listed(QAudio::AudioOutput, c.cfg.nameLen, c.cfg.name))
            sayMissingOut(c);
    if (inpMissingAt != now && inpCfg.nameLen != 0
        && !devices->listed(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name))
        sayMissingInp();
}

void TThreadAud::setInpCfg(TAudInpCfg cfg)
{
    assertOwnThread();
    openInp(false);
    inpCfg = cfg;
    vox.SetCfg(&inpCfg.voxFlags);
    enc.SetCfg(&inpCfg.mode);
    openInp(true);
}

void TThreadAud::openInp(bool open)
{
    if (!open) {
        if (inpDev)
            disconnect(inpDev, nullptr, this, nullptr);
        inpDev = nullptr;
        if (inp) {
            inp->disconnect(this);
            inpBusy = true;
            inp->stop();
            inpBusy = false;
            delete inp;
            inp = nullptr;
        }
        enc.SetRun(false);
        return;
    }
    QAudioDeviceInfo d;
    if (TAudDevices::instance()->find(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name, &d)) {
        attachInp(new TAudQtInput(d, format, InpBufferBytes));
        return;
    }
    sayMissingInp();
    enc.SetRun(false);
}

void TThreadAud::attachInp(TAudInput *input)
{
    fill = 0;
    missing = FrameBytes;
    inp = input;
    inp->setParent(this);
    restartArmed = true;
    restartQueued = false;
    inpBusy = true;
    inpDev = inp->start();
    inpBusy = false;
    if (!inpDev) {
        // No audio server behind the device: silent, as if it were missing.
        openInp(false);
        return;
    }
    connect(inp, &TAudInput::stateChanged, this, &TThreadAud::stateInp);
    connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
    enc.SetRun(true);
}

void TThreadAud::setInput(TAudInput *input)
{
    assertOwnThread();
    openInp(false);
    if (input)
        attachInp(input);
}

void TThreadAud::restartInp()
{
    // Each restart is a server round trip: one per failure, then none until
    // the input delivers again (a lost server would restart it for ever).
    restartArmed = false;
    if (inpDev)
        disconnect(inpDev, nullptr, this, nullptr);
    inpBusy = true;
    inp->stop();
    inpDev = inp->start();
    inpBusy = false;
    if (inpDev) {
        connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
        return;
    }
    // The device is gone (unplugged, no server): the input stays closed
    // until new settings open it.
    emit mes(tr("Звук: устройство ввода «%1» не открылось снова, микрофон не работает")
                 .arg(TAudDevName::fromCfg(inpCfg.nameLen, inpCfg.name)));
}

bool TThreadAud::inputFailed() const
{
    return inp && (inp->error() != QAudio::NoError || inp->state() == QAudio::StoppedState);
}

qint64 TThreadAud::inpReady() const
{
    return inp && inpDev ? inp->bytesReady() : 0;
}

void TThreadAud::readInp()
{
    assertOwnThread();
    // Only what was ready when the call began: an input that always has the
    // next chunk ready (a turn slower than a frame) must not keep the GUI
    // thread here. What is left stays in the input for its next readyRead.
    for (qint64 left = inpReady(); left > 0;) {
        // One read takes all that is there (each read of the toolkit's input
        // takes its server connection's lock); a short one means nothing is left.
        const qint64 got = inpDev->read(reinterpret_cast<char *>(chunk), sizeof chunk);
        if (got <= 0) {
            // Qt's PulseAudio input reports bytesReady() from its previous
            // read, so a claim it cannot deliver is mostly stale: wait for
            // its next readyRead. Only a stopped or failed input is restarted.
            if (!restartArmed || !inputFailed())
                return;
            restartInp();
            if (!inpDev)
                return;
            continue;
        }
        restartArmed = true;
        left -= got;
        for (qint64 at = 0; at < got;) {
            const int n = int(qMin<qint64>(got - at, missing));
            std::memcpy(reinterpret_cast<char *>(frame) + fill, chunk + at, size_t(n));
            at += n;
            fill += n;
            missing -= n;
            if (missing == 0)
                frameDone();
        }
        if (got < qint64(sizeof chunk))
            return;
    }
}

void TThreadAud::frameDone()
{
    bank->fifo(TTermFifoBank::Mic)->Put(frame, FrameBytes);
    vox.Add(frame, FrameSamples);
    quint16 len = 0;
    quint16 pt = PtLinear;
    switch (inpCfg.coding) {
    case TVocRate::Alaw:
        len = enc.AddAlaw(frame);
        pt = PtAlaw;
        break;
    case TVocRate::Mulaw:
        len = enc.AddMulaw(frame);
        pt = PtMulaw;
        break;
    default:
        len = enc.AddLin(frame);
        break;
    }
    fill = 0;
    missing = FrameBytes;
    if (len == 0 || runMask == 0)
        return;
    quint8 rec[TxRecordBytes];
    const quint32 ts = timeStamp();
    TNetRtpPacket::putAudioHead(rec, pt, ts);
    std::memcpy(rec + RecordHeader, enc.Packet(), len);
    bank->fifo(TTermFifoBank::TxAudio)->Put(rec, quint16(RecordHeader + len));
}

void TThreadAud::estimateJitter(Channel &c, quint32 stamp)
{
    c.rep.jitter = c.jitter.add(qint32(timeStamp() - stamp));
}

void TThreadAud::rxp(int num)
{
    assertOwnThread();
    Channel &c = ch[num];
    TFifo *fifo = bank->fifo(TTermFifoBank::rxAudio(num));
    quint8 rec[RxRecordBytes];
    for (;;) {
        quint16 len = sizeof(rec);
        if (!fifo->Get(rec, &len))
            break;
        if (!(runMask & (1u << num)) || len < RecordHeader)
            continue;
        quint16 pt;
        quint32 stamp;
        TNetRtpPacket::audioHead(rec, &pt, &stamp);
        estimateJitter(c, stamp);
        const quint8 *pkt = rec + RecordHeader;
        const quint16 n = quint16(len - RecordHeader);
        quint16 samples = 0;
        if (pt == PtMulaw)
            samples = c.dec->DecodeMulaw(pkt, n);
        else if (pt == PtAlaw)
            samples = c.dec->DecodeAlaw(pkt, n);
        else
            samples = c.dec->DecodeLin(pkt, n);
        const quint16 frames = samples / FrameSamples;
        for (quint16 k = 0; k < frames; ++k)
            c.jbuf->Put(c.dec->Samples() + k * FrameSamples, FrameSamples, frames);
    }
}

void TThreadAud::setRun(uchar num, bool en)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    runMask = en ? quint16(runMask | (1u << num)) : quint16(runMask & ~(1u << num));
}

void TThreadAud::setPtt(uchar num, bool en)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    pttMask = en ? quint16(pttMask | (1u << num)) : quint16(pttMask & ~(1u << num));
    enc.SetPtt(pttMask != 0);
}

void TThreadAud::setOutLvl(uchar num, double v)
{
    assertOwnThread();
    if (num < Channels)
        ch[num].jbuf->SetLevel(v);
}

void TThreadAud::reqRep(uchar num)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    ch[num].rep.delay = ch[num].jbuf->Delay();
    bank->fifo(TTermFifoBank::audReport(num))->Put(&ch[num].rep, sizeof(TAudReport));
}

void TThreadAud::rstRep(uchar num)
{
    assertOwnThread();
    if (num < Channels)
        ch[num].rep = TAudReport{};
}

void TThreadAud::stsVox(bool en)
{
    emit inpVox(en);
}

void TThreadAud::stateInp(QAudio::State)
{
    // A stopped or failed input sends no more readyRead: restart it here,
    // after the input's own handling has returned.
    if (inpBusy || restartQueued || !restartArmed || !inputFailed())
        return;
    restartQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restartQueued = false;
            if (restartArmed && inputFailed())
                restartInp();
        },
        Qt::QueuedConnection);
}
