#include "terminal/engine/TThreadAud.h"

#include <QAudioDeviceInfo>
#include <cstring>
#include <utility>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudDevices.h"
#include "terminal/engine/TAudOutput.h"
#include "terminal/engine/TAudQtInput.h"
#include "terminal/engine/TAudQtOutput.h"
#include "terminal/engine/TAudServer.h"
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
    TAudServer *server = TAudServer::instance();
    connect(server, &TAudServer::serverLost, this, &TThreadAud::serverLost);
    connect(server, &TAudServer::serverBack, this,
            [this] { emit mes(tr("Звук: звуковой сервер PulseAudio снова отвечает")); });
    bank->fifo(TTermFifoBank::TxAudio)->Run(true);
    checkTimer.setInterval(CheckMs);
    connect(&checkTimer, &QTimer::timeout, this, &TThreadAud::checkDevices);
    checkTimer.start();
}

TThreadAud::~TThreadAud()
{
    // Closing a device may run the toolkit's events: nothing is looked at or said now.
    closing = true;
    checkTimer.stop();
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
            c.s.restart.closed();
            c.jbuf->SetPlayout({});
            c.out->disconnect(this);
            c.out->stop();
            // Gone before it is deleted: the toolkit may run events meanwhile.
            delete std::exchange(c.out, nullptr);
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
    attachOut(num, new TAudQtOutput(d, format, OutBufferBytes), d.realm() == TAudDevList::PulseRealm, true);
}

void TThreadAud::attachOut(quint8 num, TAudOutput *output, bool outputCanWait, bool named)
{
    Channel &c = ch[num];
    c.jitter = TAudJitter{};
    c.rep = TAudReport{};
    c.out = output;
    c.out->setParent(this);
    c.s = Stream{};
    c.s.named = named;
    TVocJBuf::Playout playout{OutStartFrames, {}};
    if (outputCanWait)
        playout.outputCanWait = [output] {
            return output->state() == QAudio::ActiveState && output->bytesFree() < OutWaitFreeBytes;
        };
    c.jbuf->SetPlayout(playout);
    connect(c.out, &TAudOutput::stateChanged, this, [this, num] { stateOut(num); });
    c.s.restart.hold(true);
    c.out->start(c.jbuf.get());
    c.s.restart.hold(false);
    c.s.restart.opened(nowMs(), c.jbuf->framesHandedOut());
}

void TThreadAud::setOutput(quint8 num, TAudOutput *output)
{
    assertOwnThread();
    if (num >= Channels)
        return;
    openOut(num, false);
    if (output)
        attachOut(num, output, false, false);
}

bool TThreadAud::outputFailed(const Channel &c) const
{
    // An underrun (an empty buffer in pull mode) is no failure.
    const QAudio::Error e = c.out->error();
    return e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError;
}

bool TThreadAud::reopenOut(Channel &c)
{
    if (c.s.named && !present(QAudio::AudioOutput, c.cfg.nameLen, c.cfg.name))
        return false;
    c.s.restart.hold(true);
    c.out->stop();
    c.out->start(c.jbuf.get());
    c.s.restart.hold(false);
    const bool ok = !outputFailed(c) && c.out->state() != QAudio::StoppedState;
    if (ok && c.s.named)
        TAudServer::instance()->answered();
    return ok;
}

void TThreadAud::queueCheck()
{
    if (checkQueued)
        return;
    checkQueued = true;
    QMetaObject::invokeMethod(this, &TThreadAud::checkDevices, Qt::QueuedConnection);
}

void TThreadAud::stateOut(int)
{
    // Looked at after the output's own handling has returned.
    queueCheck();
}

void TThreadAud::stateInp(QAudio::State)
{
    // A stopped or failed input sends no more readyRead.
    queueCheck();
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

bool TThreadAud::present(QAudio::Mode mode, quint16 nameLen, const quint16 *name)
{
    // The server's list is kept current by checkDevices; ALSA's only by
    // listing again. The toolkit's PulseAudio stream waits for ever for a
    // device the server does not have: never start one on such a name.
    TAudDevices *devices = TAudDevices::instance();
    if (devices->backend() == TAudDevList::PulseRealm)
        return devices->listed(mode, nameLen, name);
    return devices->find(mode, nameLen, name, nullptr);
}

void TThreadAud::checkDevices()
{
    assertOwnThread();
    checkQueued = false;
    if (closing)
        return;
    const qint64 now = nowMs();
    TAudDevices *devices = TAudDevices::instance();
    TAudServer *server = TAudServer::instance();
    if (devices->hasList() && server->namesChanged())
        devices->refresh();
    if (server->lost()) {
        switch (server->reconnectState(now, TAudRestart::RetryMs)) {
        case TAudServer::Reconnect::Impossible:
            if (!saidNoReconnect) {
                saidNoReconnect = true;
                emit mes(tr("Звук: звуковой сервер PulseAudio не отвечает, и программа не может подключиться к нему "
                            "снова: для звука перезапустите программу"));
            }
            break;
        case TAudServer::Reconnect::Due:
            // The plugin may have connected by itself: a second connection would be leaked.
            if (!retryFailed(now)) {
                server->reconnect(now);
                retryFailed(now);
            }
            break;
        case TAudServer::Reconnect::Waiting:
            break;
        }
    }
    for (Channel &c : ch)
        if (c.out)
            look(c.s, now, outLook(c));
    if (inp)
        look(inpS, now, inpLook());
}

bool TThreadAud::retryFailed(qint64 now)
{
    for (Channel &c : ch)
        if (c.out && c.s.named)
            run(c.s, now, c.s.restart.listChanged(now, true), outLook(c));
    if (inp && inpS.named)
        run(inpS, now, inpS.restart.listChanged(now, true), inpLook());
    return !TAudServer::instance()->lost();
}

void TThreadAud::look(Stream &s, qint64 now, const Look &l)
{
    const bool failed = l.failed();
    // A fatal error means a lost server only on the server's back-end; ALSA
    // reports a device it could not recover the same way.
    if (failed && l.fatal() && s.named && TAudDevices::instance()->backend() == TAudDevList::PulseRealm)
        TAudServer::instance()->sawFatal();
    run(s, now, s.restart.check(now, l.count(), failed), l);
    // Went on working for a while without its listed device: the server moved it.
    if (s.unlistedAt >= 0 && !s.moved && !s.restart.failed() && s.restart.movedSince() - s.unlistedAt >= TAudRestart::StallMs) {
        s.moved = true;
        emit mes(l.movedText);
    }
}

void TThreadAud::run(Stream &s, qint64 now, TAudRestart::Step step, const Look &l)
{
    bool reopened = true;
    if (step.reopen) {
        reopened = l.reopen();
        s.restart.reopened(now, reopened, l.count());
    }
    // A lost server is said once for all its devices.
    if (step.say == TAudRestart::Say::Nothing
        || (step.say == TAudRestart::Say::Failed && TAudServer::instance()->lost()))
        return;
    if (step.say == TAudRestart::Say::Back)
        emit mes(tr("Звук: %1 снова работает").arg(l.what));
    else if (reopened)
        emit mes(tr("Звук: %1 остановлен с ошибкой").arg(l.what));
    else
        emit mes(tr("Звук: %1 остановлен с ошибкой и не открылся снова, новая попытка каждые %2 с")
                     .arg(l.what)
                     .arg(TAudRestart::RetryMs / 1000));
}

TThreadAud::Look TThreadAud::outLook(Channel &c)
{
    return {[this, &c] { return outputFailed(c); },
            [&c] { return c.out->error() == QAudio::FatalError; },
            [&c] { return quint64(c.jbuf->framesHandedOut()); },
            [this, &c] { return reopenOut(c); },
            tr("вывод канала %1 («%2»)").arg(c.num + 1).arg(TAudDevName::fromCfg(c.cfg.nameLen, c.cfg.name)),
            tr("Звук: устройство вывода канала %1 «%2» не найдено, сервер перенёс канал на другое устройство")
                .arg(c.num + 1)
                .arg(TAudDevName::fromCfg(c.cfg.nameLen, c.cfg.name))};
}

TThreadAud::Look TThreadAud::inpLook()
{
    const QString name = TAudDevName::fromCfg(inpCfg.nameLen, inpCfg.name);
    return {[this] { return inputFailed(); },
            [this] { return inp->error() == QAudio::FatalError; },
            [this] { return inpBytes; },
            [this] { return reopenInp(); },
            tr("ввод микрофона («%1»)").arg(name),
            tr("Звук: устройство ввода «%1» не найдено, сервер перенёс микрофон на другое устройство").arg(name)};
}

void TThreadAud::serverLost()
{
    emit mes(tr("Звук: звуковой сервер PulseAudio не отвечает, звук остановлен до его возвращения"));
}

void TThreadAud::sayMissingOut(Channel &c)
{
    // Nothing stored, nothing missing: a configuration made without devices.
    if (c.cfg.nameLen == 0)
        return;
    c.s.missingAt = TAudDevices::instance()->generation();
    emit mes(tr("Звук: устройство вывода канала %1 «%2» не найдено, канал не звучит")
                 .arg(c.num + 1)
                 .arg(TAudDevName::fromCfg(c.cfg.nameLen, c.cfg.name)));
}

void TThreadAud::sayMissingInp()
{
    if (inpCfg.nameLen == 0)
        return;
    inpS.missingAt = TAudDevices::instance()->generation();
    emit mes(tr("Звук: устройство ввода «%1» не найдено, микрофон не работает")
                 .arg(TAudDevName::fromCfg(inpCfg.nameLen, inpCfg.name)));
}

void TThreadAud::devicesChanged()
{
    if (closing)
        return;
    TAudDevices *devices = TAudDevices::instance();
    const qint64 gen = devices->generation();
    const qint64 now = nowMs();
    for (Channel &c : ch) {
        if (c.cfg.nameLen == 0 || (c.out && !c.s.named))
            continue;
        const bool listed = devices->listed(QAudio::AudioOutput, c.cfg.nameLen, c.cfg.name);
        if (!c.out) {
            // A stored device that was not here when it was handed over.
            if (listed)
                openOut(c.num, true);
            else if (c.s.missingAt != gen)
                sayMissingOut(c);
            continue;
        }
        if (!listed) {
            // Failed: said already; still working: moved (said once it goes on).
            if (c.s.unlistedAt < 0)
                c.s.unlistedAt = now;
            continue;
        }
        c.s.unlistedAt = -1;
        if (c.s.moved) {
            c.s.moved = false;
            if (reopenOut(c)) {
                c.s.restart.opened(now, c.jbuf->framesHandedOut());
                emit mes(tr("Звук: %1 снова на своём устройстве").arg(outLook(c).what));
            }
            continue;
        }
        run(c.s, now, c.s.restart.listChanged(now, true), outLook(c));
    }
    if (inpCfg.nameLen == 0 || (inp && !inpS.named))
        return;
    const bool listed = devices->listed(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name);
    if (!inp) {
        if (listed)
            openInp(true);
        else if (inpS.missingAt != gen)
            sayMissingInp();
        return;
    }
    if (!listed) {
        if (inpS.unlistedAt < 0)
            inpS.unlistedAt = now;
        return;
    }
    inpS.unlistedAt = -1;
    if (inpS.moved) {
        inpS.moved = false;
        if (reopenInp()) {
            inpS.restart.opened(now, inpBytes);
            emit mes(tr("Звук: %1 снова на своём устройстве").arg(inpLook().what));
        }
        return;
    }
    run(inpS, now, inpS.restart.listChanged(now, true), inpLook());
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
            inpS.restart.closed();
            inp->disconnect(this);
            inpS.restart.hold(true);
            inp->stop();
            inpS.restart.hold(false);
            delete std::exchange(inp, nullptr);
        }
        enc.SetRun(false);
        return;
    }
    QAudioDeviceInfo d;
    if (TAudDevices::instance()->find(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name, &d)) {
        attachInp(new TAudQtInput(d, format, InpBufferBytes), true);
        return;
    }
    sayMissingInp();
    enc.SetRun(false);
}

void TThreadAud::attachInp(TAudInput *input, bool named)
{
    fill = 0;
    missing = FrameBytes;
    inp = input;
    inp->setParent(this);
    inpS = Stream{};
    inpS.named = named;
    inpS.restart.hold(true);
    inpDev = inp->start();
    inpS.restart.hold(false);
    if (!inpDev) {
        // No audio server behind the device: silent, as if it were missing.
        openInp(false);
        return;
    }
    connect(inp, &TAudInput::stateChanged, this, &TThreadAud::stateInp);
    connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
    enc.SetRun(true);
    inpS.restart.opened(nowMs(), inpBytes);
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
    if (inpS.named && !present(QAudio::AudioInput, inpCfg.nameLen, inpCfg.name))
        return false;
    if (inpDev)
        disconnect(inpDev, nullptr, this, nullptr);
    inpS.restart.hold(true);
    inp->stop();
    inpDev = inp->start();
    inpS.restart.hold(false);
    if (!inpDev)
        return false;
    connect(inpDev, &QIODevice::readyRead, this, &TThreadAud::readInp);
    const bool ok = !inputFailed();
    if (ok && inpS.named)
        TAudServer::instance()->answered();
    return ok;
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
                queueCheck();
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
