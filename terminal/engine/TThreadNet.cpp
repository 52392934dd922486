/*
 * Passes calls that carry a channel number on to that channel's object and re-emits the channel's
 * signals with the number put back in front. The constructor builds the channels and wires each
 * one through route; from then on, data arriving in a transmit FIFO is what starts sending. Audio
 * takes its own path: audRun keeps a bit mask of channels, and audTxp copies each valid record of
 * the one shared audio FIFO to the channels in that mask. Slots that change or read a channel
 * first check the thread and the number.
 */
#include "terminal/engine/TThreadNet.h"

#include <QRandomGenerator>

#include "link/TTermFifoBank.h"
#include "terminal/engine/TNetClock.h"
#include "terminal/engine/TNetIpChannel.h"
#include "terminal/engine/TNetReport.h"
#include "terminal/engine/TNetRtpPacket.h"
#include "terminal/engine/TTermNetCfgText.h"

TThreadNet::TThreadNet(TK526 *main, TTermFifoBank *bank, QObject *owner)
    : QThread(owner), main(main), bank(bank), audTx(bank->fifo(TTermFifoBank::TxAudio))
{
    // Queued connections can carry these types as arguments only once Qt knows them by name.
    qRegisterMetaType<TNetSts_Enum>("TNetSts_Enum");
    qRegisterMetaType<TTermNetCfg>("TTermNetCfg");
    qRegisterMetaType<TNetRtpTarget>("TNetRtpTarget");
    for (int n = 0; n < Channels; ++n) {
        ch[n] = new TNetIpChannel(n, bank, [this] { return newSsrc(); }, this);
        route(n);
    }
    connect(audTx, &TFifo::Data, this, &TThreadNet::audTxp);
}

TThreadNet::~TThreadNet()
{
    // Before the engine's own parts go: a channel closing reports nothing.
    for (TNetIpChannel *&c : ch) {
        delete c;
        c = nullptr;
    }
}

// The channel's transmit FIFOs feed it; its signals become the engine's,
// with the channel's number.
void TThreadNet::route(int n)
{
    const TNetIpChannel *c = ch[n];
    const TNetChannel &st = c->state();
    const uchar num = uchar(n);
    TNetXcmpConn *x = c->xcmp();
    TNetRtpServices *r = c->services();
    connect(st.xcmpTx, &TFifo::Data, this, [x] { x->sendPending(); });
    // A service with a null svcTx entry gets no connection. The lambda copies s, because the loop
    // variable is gone when the signal fires.
    for (int s = 0; s < TNetChannel::Services; ++s)
        if (st.svcTx[s])
            connect(st.svcTx[s], &TFifo::Data, this, [r, s] { r->sendPending(s); });
    connect(c, &TNetIpChannel::mes, this, &TThreadNet::mes);
    connect(c->xcmp(), &TNetXcmpConn::mes, this, &TThreadNet::mes);
    connect(c->xcmp(), &TNetXcmpConn::setSts, this, [this, num](TNetSts_Enum s) { emit setSts(num, s); });
    connect(c->xcmp(), &TNetXcmpConn::xcmpTrc, this, [this, num](const QByteArray &p) { emit xcmpTrc(num, p); });
    connect(c->services(), &TNetRtpServices::mes, this, &TThreadNet::mes);
    connect(c->services(), &TNetRtpServices::rtpSrc, this,
            [this, num](const TNetRtpTarget &src) { emit rtpSrc(num, src); });
    connect(c->services(), &TNetRtpServices::appTrc, this, [this, num](const QByteArray &p) { emit appTrc(num, p); });
}

const TNetChannel &TThreadNet::channel(int num) const
{
    // Indexes without a range check, so callers with an outside number test validChannel first, as
    // getCfg does.
    return ch[num]->state();
}

void TThreadNet::setCfg(uchar num, TTermNetCfg cfg)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    ch[num]->setCfg(cfg);
    // Answers each accepted configuration with stsCfg, built from what the channel now holds
    // rather than from the argument.
    getCfg(num);
}

void TThreadNet::getCfg(uchar num)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    const TTermNetCfg &cfg = channel(num).cfg;
    emit stsCfg(num, cfg.flags & TTermNetCfg_Enabled, TTermNetCfgText::name(cfg));
}

void TThreadNet::setRun(uchar num, bool en)
{
    assertOwnThread();
    if (validChannel(num))
        ch[num]->setRun(en);
}

void TThreadNet::audRun(uchar num, bool en)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    // Independent of setRun. With mask 0x000B, switching channel 3 off clears 0x0008 and leaves
    // 0x0003.
    if (en)
        audMask |= quint16(1u << num);
    else
        audMask &= quint16(~(1u << num));
}

void TThreadNet::audPtt(uchar, bool) {}

void TThreadNet::txpSync(uchar) {}

void TThreadNet::rstRep(uchar num)
{
    assertOwnThread();
    if (validChannel(num))
        ch[num]->resetCounters();
}

void TThreadNet::reqRep(uchar num)
{
    assertOwnThread();
    if (!validChannel(num))
        return;
    TNetReport r;
    ch[num]->report(&r);
    // The report travels as the raw bytes of the struct, so its reader must use the same layout.
    bank->fifo(TTermFifoBank::netReport(num))->Put(&r, sizeof r);
}

void TThreadNet::runTrcNet(uchar num, bool en)
{
    assertOwnThread();
    if (validChannel(num))
        ch[num]->services()->setTrace(en);
}

void TThreadNet::runTrcRad(uchar num, bool en)
{
    assertOwnThread();
    if (validChannel(num))
        ch[num]->xcmp()->setTrace(en);
}

quint32 TThreadNet::rtpNow()
{
    return TNetClock::rtpNow();
}

quint64 TThreadNet::ntpNow()
{
    return TNetClock::ntpNow();
}

// Draws random numbers until one is neither zero nor the ownSsrc of a service on any channel. It
// walks the whole of ch, so every entry must point to a channel.
quint32 TThreadNet::newSsrc() const
{
    for (;;) {
        const quint32 v = QRandomGenerator::global()->generate();
        if (v == 0)
            continue;
        bool taken = false;
        for (const TNetIpChannel *c : ch)
            for (const TNetService &s : c->state().svc)
                taken = taken || s.ownSsrc == v;
        if (!taken)
            return v;
    }
}

void TThreadNet::rtpDst(uchar num, TNetRtpTarget dst)
{
    assertOwnThread();
    if (validChannel(num))
        ch[num]->services()->setTarget(dst);
}

void TThreadNet::rtpTmr(int num)
{
    // For example, 0x0302 is service 2 of channel 3.
    ch[num >> 8]->services()->reportTick(num & 0xFF);
}

void TThreadNet::audTxp()
{
    // The spare byte exposes oversized records: one cut to the buffer comes back as AudioRecordMax
    // + 1 and is dropped below, not sent truncated.
    quint8 record[TNetRtpServices::AudioRecordMax + 1];
    for (;;) {
        // Get takes the buffer size in len and returns the record's length there, so it is set
        // again on each pass.
        quint16 len = sizeof record;
        if (!audTx->Get(record, &len))
            return;
        // A bad record is skipped without ending the drain; a record of just the head passes, with
        // an empty payload.
        if (len < TNetRtpPacket::AudioHeadBytes || len > TNetRtpServices::AudioRecordMax)
            continue;
        quint16 pt;
        quint32 ts;
        TNetRtpPacket::audioHead(record, &pt, &ts);
        // Mask 0x0005 sends to channels 0 and 2 with the same pt and ts. With an empty mask the
        // record is still consumed, so no old audio waits for the next audRun.
        for (int n = 0; n < Channels; ++n)
            if (audMask & (1u << n))
                ch[n]->services()->sendAudio(pt, ts, record + TNetRtpPacket::AudioHeadBytes,
                                             len - TNetRtpPacket::AudioHeadBytes);
    }
}
