#include "terminal/engine/TThreadAud.h"

#include <cstring>
#include <utility>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudPulseInput.h"
#include "terminal/engine/TAudPulseOutput.h"
#include "terminal/engine/TAudQtInput.h"
#include "terminal/engine/TAudQtOutput.h"
#include "terminal/engine/TAudServer.h"
#include "terminal/engine/TAudSupervisor.h"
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
    sup = new TAudSupervisor(this, [this] { return nowMs(); }, this);
    connect(sup, &TAudSupervisor::mes, this, &TThreadAud::mes);
    connect(TAudDevices::instance(), &TAudDevices::mes, this, &TThreadAud::mes);
    // Queued: a listing may happen inside a hand-over, which says its own.
    // The devices waiting for ALSA's first list open before the supervisor
    // looks (it would take them for missing ones come back).
    connect(TAudDevices::instance(), &TAudDevices::changed, this, &TThreadAud::openListed, Qt::QueuedConnection);
    connect(TAudDevices::instance(), &TAudDevices::changed, sup, &TAudSupervisor::devicesChanged,
            Qt::QueuedConnection);
    TAudServer *server = TAudServer::instance();
    connect(server, &TAudServer::serverLost, sup, &TAudSupervisor::serverLost);
    connect(server, &TAudServer::serverBack, sup, &TAudSupervisor::serverBack);
    connect(server, &TAudServer::noAnswer, sup, &TAudSupervisor::noServer);
    connect(server, &TAudServer::joined, this, &TThreadAud::joinServer);
    if (server->lost())
        QMetaObject::invokeMethod(sup, &TAudSupervisor::serverLost, Qt::QueuedConnection);
    if (!server->everReady() && server->loop())
        QMetaObject::invokeMethod(sup, &TAudSupervisor::noServer, Qt::QueuedConnection);
    bank->fifo(TTermFifoBank::TxAudio)->Run(true);
}

TThreadAud::~TThreadAud()
{
    // Closing a device may run the toolkit's events: nothing is looked at or said now.
    sup->stopAll();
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
    // Held meanwhile: closing ALSA's device runs the toolkit's events, and a
    // list change handled then must not open the device besides.
    sup->hold(num, true);
    sup->handedOver(num);
    openOut(num, false);
    ch[num].cfg = cfg;
    openOut(num, true);
    sup->hold(num, false);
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
        awaitingList[num] = false;
        if (c.out) {
            sup->closed(c.num);
            c.jbuf->SetPlayout({});
            c.out->disconnect(this);
            c.out->stop();
            // Gone before it is deleted: the toolkit may run events meanwhile.
            delete std::exchange(c.out, nullptr);
        }
        return;
    }
    TAudDevices *devices = TAudDevices::instance();
    QString name;
    if (!devices->find(QAudio::AudioOutput, c.cfg.nameLen, c.cfg.name, &name)) {
        if (devices->hasList())
            sup->missing(c.num);
        else
            awaitingList[c.num] = true;
        return;
    }
    // Only the server's output pulls again after an empty read; ALSA's asks
    // once a period, so an empty read would leave it a period short (an
    // underrun): it gets a repeated frame.
    if (devices->onServer()) {
        auto *output = new TAudPulseOutput(name, OutBufferBytes);
        attachOut(num, output, [output] { return output->canWait(); }, true);
    } else {
        attachOut(num, new TAudQtOutput(name, format, OutBufferBytes), {}, true);
    }
}

void TThreadAud::attachOut(quint8 num, TAudOutput *output, std::function<bool()> outputCanWait, bool named)
{
    Channel &c = ch[num];
    c.jitter = TAudJitter{};
    c.rep = TAudReport{};
    c.out = output;
    c.out->setParent(this);
    c.named = named;
    c.jbuf->SetPlayout({OutStartFrames, std::move(outputCanWait)});
    // Looked at after the output's own handling has returned.
    connect(c.out, &TAudOutput::stateChanged, sup, &TAudSupervisor::queueCheck);
    connect(c.out, &TAudOutput::moved, sup, [this, num](const QString &d) { sup->moved(num, d); });
    sup->hold(num, true);
    c.out->start(c.jbuf.get());
    sup->hold(num, false);
    sup->opened(num);
}

void TThreadAud::setOutput(quint8 num, TAudOutput *output)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    openOut(num, false);
    if (output)
        attachOut(num, output, {}, false);
}

bool TThreadAud::reopenOut(Channel &c)
{
    if (c.named && !listed(c.num, true))
        return false;
    // A stream the server has not created yet is the reopen: not opened over it.
    if (c.out->opening())
        return true;
    c.out->stop();
    c.out->start(c.jbuf.get());
    const QAudio::Error e = c.out->error();
    return (e == QAudio::NoError || e == QAudio::UnderrunError) && c.out->state() != QAudio::StoppedState;
}

qint64 TThreadAud::nowMs()
{
    // Milliseconds counted on the engine's time of day, across midnight.
    const int DayMs = 24 * 3600 * 1000;
    const int tod = clock().msecsSinceStartOfDay();
    if (lastTod >= 0)
        elapsed += (tod - lastTod + DayMs) % DayMs;
    lastTod = tod;
    return elapsed;
}

void TThreadAud::checkDevices()
{
    assertOwnThread();
    sup->check();
}

bool TThreadAud::isOpen(int d) const
{
    return d == Input ? inp != nullptr : ch[d].out != nullptr;
}

bool TThreadAud::named(int d) const
{
    return d == Input ? inpNamed : ch[d].named;
}

bool TThreadAud::mayPause(int d) const
{
    return d == Input && inp && inp->onServer();
}

QString TThreadAud::storedName(int d) const
{
    return d == Input ? TAudDevName::fromCfg(inpCfg.nameLen, inpCfg.name)
                      : TAudDevName::fromCfg(ch[d].cfg.nameLen, ch[d].cfg.name);
}

QAudio::State TThreadAud::state(int d) const
{
    return d == Input ? inp->state() : ch[d].out->state();
}

QAudio::Error TThreadAud::error(int d) const
{
    return d == Input ? inp->error() : ch[d].out->error();
}

quint64 TThreadAud::progress(int d) const
{
    return d == Input ? inpBytes : quint64(ch[d].jbuf->framesHandedOut());
}

bool TThreadAud::reopen(int d)
{
    return d == Input ? reopenInp() : reopenOut(ch[d]);
}

bool TThreadAud::open(int d)
{
    if (d == Input)
        openInp(true);
    else
        openOut(quint8(d), true);
    return isOpen(d);
}

bool TThreadAud::listed(int d) const
{
    return listed(d, false);
}

bool TThreadAud::listed(int d, bool relist) const
{
    // The server's list is kept current by its events; ALSA's only by listing again.
    const QAudio::Mode mode = d == Input ? QAudio::AudioInput : QAudio::AudioOutput;
    const quint16 len = d == Input ? inpCfg.nameLen : ch[d].cfg.nameLen;
    const quint16 *name = d == Input ? inpCfg.name : ch[d].cfg.name;
    TAudDevices *devices = TAudDevices::instance();
    return relist ? devices->find(mode, len, name, nullptr) : devices->listed(mode, len, name);
}

void TThreadAud::joinServer()
{
    // The server answered after the start: the stored devices open there.
    // One that was missing or failing is said once it plays there. All are
    // held meanwhile: closing ALSA's devices runs the toolkit's events, and
    // a list change handled then must not open one of them besides.
    for (int d = 0; d < Devices; ++d)
        sup->hold(d, true);
    for (Channel &c : ch)
        if (c.cfg.nameLen > 0 && (!c.out || c.named)) {
            const bool sayBack = (!c.out && !awaitingList[c.num]) || sup->failing(c.num);
            openOut(c.num, false);
            if (open(c.num) && sayBack)
                sup->openedLate(c.num);
        }
    if (inpCfg.nameLen > 0 && (!inp || inpNamed)) {
        const bool sayBack = (!inp && !awaitingList[Input]) || sup->failing(Input);
        openInp(false);
        if (open(Input) && sayBack)
            sup->openedLate(Input);
    }
    for (int d = 0; d < Devices; ++d)
        sup->hold(d, false);
}

void TThreadAud::openListed()
{
    // ALSA's first list came after the settings: their devices open as then.
    for (int d = 0; d < Devices; ++d) {
        if (!awaitingList[d] || isOpen(d))
            continue;
        awaitingList[d] = false;
        open(d);
    }
}

void TThreadAud::setInpCfg(TAudInpCfg cfg)
{
    assertOwnThread();
    sup->hold(Input, true); // as for an output's settings
    sup->handedOver(Input);
    openInp(false);
    inpCfg = cfg;
    vox.SetCfg(&inpCfg.voxFlags);
    enc.SetCfg(&inpCfg.mode);
    openInp(true);
    sup->hold(Input, false);
}

void TThreadAud::openInp(bool open)
{
    if (!open) {
        awaitingList[Input] = false;
        if (inpDev)
            disconnect(inpDev, nullptr, this, nullptr);
        inpDev = nullptr;
        if (inp) {
            sup->closed(Input);
            inp->disconnect(this);
            inp->disconnect(sup);
            sup->hold(Input, true);
            inp->stop();
            sup->hold(Input, false);
            delete std::exchange(inp, nullptr);
        }
        enc.SetRun(false);
        return;
    }
    TAudDevices *devices = TAudDevices::instance();
    QString name;
    if (devices->find(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name, &name)) {
        if (devices->onServer())
            attachInp(new TAudPulseInput(name, InpBufferBytes), true);
        else
            attachInp(new TAudQtInput(name, format, InpBufferBytes), true);
        return;
    }
    if (devices->hasList())
        sup->missing(Input);
    else
        awaitingList[Input] = true;
    enc.SetRun(false);
}

void TThreadAud::attachInp(TAudInput *input, bool named)
{
    fill = 0;
    missing = FrameBytes;
    inp = input;
    inp->setParent(this);
    inpNamed = named;
    sup->hold(Input, true);
    inpDev = inp->start();
    sup->hold(Input, false);
    if (!inpDev) {
        // No audio server behind the device: silent, as if it were missing.
        openInp(false);
        return;
    }
    // A stopped or failed input sends no more readyRead.
    connect(inp, &TAudInput::stateChanged, sup, &TAudSupervisor::queueCheck);
    connect(inp, &TAudInput::moved, sup, [this](const QString &d) { sup->moved(Input, d); });
    connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
    enc.SetRun(true);
    sup->opened(Input);
}

void TThreadAud::setInput(TAudInput *input)
{
    assertOwnThread();
    openInp(false);
    if (input)
        attachInp(input, false);
}

bool TThreadAud::reopenInp()
{
    if (inpNamed && !listed(Input, true))
        return false;
    if (inp->opening())
        return true;
    if (inpDev)
        disconnect(inpDev, nullptr, this, nullptr);
    inp->stop();
    inpDev = inp->start();
    if (!inpDev)
        return false;
    connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
    return !inputFailed();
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
            // its next readyRead. A stopped or failed input is looked at.
            if (inputFailed())
                sup->queueCheck();
            return;
        }
        inpBytes += quint64(got);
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
