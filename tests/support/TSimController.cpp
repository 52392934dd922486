/*
 * Plays the device side of a USB link for tests. A write to endpoint 0x01 becomes a command that
 * is checked, matched against the faults, passed to a handler and then to the filter, and its
 * finished answer is queued; a read from 0x81 takes the oldest queued answer, so the write has to
 * come first. In the BootRom personality both endpoints go to installed writers and readers
 * instead. State is guarded by the simulator's recursive mutex: the setters take it themselves,
 * while write and read expect it held once and give it up while they wait.
 */
#include "TSimController.h"

#include <chrono>
#include <cstring>

#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

const int EPipe = -32;
const int EOverflow = -75;
const int ENoDevice = -19;
const int ETimedOut = -110;
const int EInvalid = -22;
const int EpCmdOut = 0x01;
const int EpCmdIn = 0x81;
const int HeaderBytes = 8;

int key(quint16 Id, int Op)
{
    // Op runs from -1 to 255, so Op + 1 needs nine bits and the shift keeps units apart. Id 6 with
    // Op 2 gives 3075; Op -1 gives 3072, which no real operation of the unit shares.
    return (int(Id) << 9) | (Op + 1);
}

// Report bodies of a recognisable pattern: byte i is seed + i.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i);
    return b;
}

// Runs `f` with the simulator lock held once by this thread's caller.
template <class Pred>
void waitLocked(int timeoutMs, Pred done)
{
    // The lock object adopts the mutex without locking it, and release() below lets go without
    // unlocking, so the caller holds it before and after. A wait unlocks one level only: held
    // twice by this thread, the mutex would stay shut and no other thread could make the condition
    // true.
    Lock lk(TSimUsb::mutex(), std::adopt_lock);
    if (timeoutMs < 0)
        TSimUsb::changed().wait(lk, done);
    else
        TSimUsb::changed().wait_for(lk, std::chrono::milliseconds(timeoutMs), done);
    lk.release();
}
}

TSimController::TSimController(Personality p) : pers(p), product("VELT K-516A")
{
    std::memset(&ident, 0, sizeof ident);
    ident.dspMajor = 4;
    ident.dspVersion = 0x31;
    const quint16 die[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    std::memcpy(ident.dspDieId, die, sizeof die);
    ident.dspChipId = 0x5A;
    ident.mcuMajor = 4;
    ident.mcuVersion = 0x32;
    for (int i = 0; i < 6; ++i)
        ident.mcuUid[i] = quint16(0xA0 + i);
    // Has to follow the memset, which would clear the model code set here.
    setPersonality(p);
    installDefaults();
}

TSimController::~TSimController()
{
    Lock lk(TSimUsb::mutex());
    // Lets a read held at the gate pass its condition. The wait below gives the mutex up, so
    // threads inside a transfer can finish before the members they use are destroyed.
    gateOpen = true;
    TSimUsb::bus().unplug(this);
    // A link thread may still be waiting inside a transfer: let it leave.
    TSimUsb::changed().wait(lk, [this] { return inside == 0; });
}

void TSimController::setPersonality(Personality p)
{
    Lock lk(TSimUsb::mutex());
    pers = p;
    ident.model = p == Personality::Lt ? 0x0400 : p == Personality::Nt ? 0x0401 : 0;
}

TSimController::Personality TSimController::personality() const
{
    Lock lk(TSimUsb::mutex());
    return pers;
}

void TSimController::setDspVersion(quint8 major, quint8 minor, quint8 build)
{
    Lock lk(TSimUsb::mutex());
    ident.dspMajor = major;
    // Minor takes the high four bits and build the low four: 3 and 2 give 0x32. Values above 15
    // lose their upper bits.
    ident.dspVersion = quint8((minor << 4) | (build & 0x0F));
}

void TSimController::setMcuVersion(quint8 major, quint8 minor, quint8 build)
{
    Lock lk(TSimUsb::mutex());
    ident.mcuMajor = major;
    ident.mcuVersion = quint8((minor << 4) | (build & 0x0F));
}

void TSimController::setIdentity(const TDevIdent &id)
{
    Lock lk(TSimUsb::mutex());
    ident = id;
}

TDevIdent TSimController::identity() const
{
    Lock lk(TSimUsb::mutex());
    return ident;
}

void TSimController::setProduct(const QByteArray &name)
{
    Lock lk(TSimUsb::mutex());
    product = name;
}

void TSimController::setProductResult(int result)
{
    Lock lk(TSimUsb::mutex());
    productRes = result;
}

void TSimController::setConfigResult(int configuration, int result)
{
    Lock lk(TSimUsb::mutex());
    configRes[configuration] = result;
}

void TSimController::setClaimResult(int result)
{
    Lock lk(TSimUsb::mutex());
    claimRes = result;
}

void TSimController::setTransferSize(quint16 size)
{
    Lock lk(TSimUsb::mutex());
    transferSize = size;
}

void TSimController::setHandler(quint16 Id, int Op, Handler h)
{
    // Removal does not restore a default from installDefaults(): the unit's Op -1 handler answers
    // next, or else the plain echo. A handler may replace itself while running, because
    // commandWrite() runs a copy.
    Lock lk(TSimUsb::mutex());
    if (h)
        handlers[key(Id, Op)] = std::move(h);
    else
        handlers.remove(key(Id, Op));
}

void TSimController::setFixedReply(quint16 Id, int Op, const QByteArray &wireData)
{
    setHandler(Id, Op, [wireData](const TSimCommand &c) {
        TSimReply r = TSimReply::echo(c);
        r.data = wireData;
        return r;
    });
}

void TSimController::setReplyFilter(ReplyFilter f)
{
    Lock lk(TSimUsb::mutex());
    filter = std::move(f);
}

void TSimController::setEndpointWriter(int ep, EndpointWriter w)
{
    Lock lk(TSimUsb::mutex());
    if (w)
        writers[ep] = std::move(w);
    else
        writers.remove(ep);
}

void TSimController::setEndpointReader(int ep, EndpointReader r)
{
    Lock lk(TSimUsb::mutex());
    if (r)
        readers[ep] = std::move(r);
    else
        readers.remove(ep);
}

void TSimController::addFault(const TSimFault &f)
{
    Lock lk(TSimUsb::mutex());
    faults.append(f);
    // faultSeen runs parallel to faults, index for index, so the two lists have to grow and clear
    // together. A Gate fault also shuts a gate that an earlier release() left open.
    faultSeen.append(0);
    if (f.kind == TSimFault::Gate)
        gateOpen = false;
}

void TSimController::clearFaults()
{
    Lock lk(TSimUsb::mutex());
    faults.clear();
    faultSeen.clear();
}

QList<TSimCommand> TSimController::commands() const
{
    Lock lk(TSimUsb::mutex());
    return log;
}

int TSimController::count(int Id, int Op) const
{
    Lock lk(TSimUsb::mutex());
    int n = 0;
    for (const TSimCommand &c : log)
        if ((Id < 0 || c.Id == Id) && (Op < 0 || c.Op == Op))
            ++n;
    return n;
}

int TSimController::refused() const
{
    Lock lk(TSimUsb::mutex());
    return refusedCount;
}

void TSimController::setRefuseOversize(bool on)
{
    Lock lk(TSimUsb::mutex());
    refuseOversize = on;
}

void TSimController::clearLog()
{
    Lock lk(TSimUsb::mutex());
    log.clear();
}

bool TSimController::waitGated(int timeoutMs) const
{
    Lock lk(TSimUsb::mutex());
    return TSimUsb::changed().wait_for(lk, std::chrono::milliseconds(timeoutMs), [this] { return gated > 0; });
}

int TSimController::gatedTimeout() const
{
    Lock lk(TSimUsb::mutex());
    return gatedTimeoutMs;
}

void TSimController::release()
{
    {
        Lock lk(TSimUsb::mutex());
        gateOpen = true;
    }
    TSimUsb::changed().notify_all();
}

int TSimController::configResult(int configuration) const
{
    if (configRes.contains(configuration))
        return configRes.value(configuration);
    if (pers == Personality::BootRom)
        return configuration == 1 ? 0 : EInvalid;
    return 0;
}

int TSimController::productString(char *buf, size_t len) const
{
    if (productRes != 0)
        return productRes;
    if (!buf || len == 0)
        return EInvalid;
    // One byte is kept for the terminator: with len 5 the default name is cut to "VELT" and 4 is
    // returned.
    const size_t n = std::min(len - 1, size_t(product.size()));
    std::memcpy(buf, product.constData(), n);
    buf[n] = '\0';
    return int(n);
}

void TSimController::plugged()
{
    gone = false;
    // Answers from before the unplugging must not reach the next session. Faults, their counts and
    // the log live on.
    replies.clear();
}

void TSimController::pulled()
{
    gone = true;
    TSimUsb::changed().notify_all();
}

QList<TSimFault> TSimController::takeFaults(quint16 id, quint8 op)
{
    QList<TSimFault> hit;
    for (int i = 0; i < faults.size(); ++i) {
        const TSimFault &f = faults.at(i);
        if (!f.matches(id, op))
            continue;
        // The count goes up for a matching command even when the fault does not strike. With skip
        // 1 and times 2, counts 0, 1, 2, 3 give pass, hit, hit, pass.
        const int seen = faultSeen[i]++;
        if (seen >= f.skip && seen < f.skip + f.times)
            hit.append(f);
    }
    return hit;
}

TSimController::Handler TSimController::handlerFor(quint16 Id, quint8 Op) const
{
    auto it = handlers.find(key(Id, Op));
    if (it != handlers.end())
        return it.value();
    it = handlers.find(key(Id, -1));
    return it != handlers.end() ? it.value() : Handler();
}

int TSimController::waitTimeout(int timeoutMs)
{
    waitLocked(timeoutMs, [this] { return gone; });
    return gone ? ENoDevice : ETimedOut;
}

// Counts the threads inside a transfer so that the destructor can wait.
struct TSimController::Inside
{
    explicit Inside(int &n) : count(n) { ++count; }
    ~Inside()
    {
        --count;
        TSimUsb::changed().notify_all();
    }
    int &count;
};

int TSimController::write(int ep, const QByteArray &bytes, int timeoutMs)
{
    Inside in(inside);
    if (gone)
        return ENoDevice;
    if (ep == EpCmdOut && pers != Personality::BootRom)
        return commandWrite(bytes, timeoutMs);
    auto it = writers.find(ep);
    return it != writers.end() ? it.value()(bytes) : EPipe;
}

int TSimController::read(int ep, char *buf, int size, int timeoutMs)
{
    Inside in(inside);
    if (gone)
        return ENoDevice;
    if (ep == EpCmdIn && pers != Personality::BootRom)
        return replyRead(buf, size, timeoutMs);
    auto it = readers.find(ep);
    if (it == readers.end())
        return waitTimeout(timeoutMs);
    QByteArray out;
    const int r = it.value()(&out, size, timeoutMs);
    // A reader reports a time-out at once and the waiting is done here, with the mutex given up.
    // Other negative results go back unchanged; otherwise the length comes from out, not from r.
    if (r == ETimedOut)
        return waitTimeout(timeoutMs);
    if (r < 0)
        return r;
    if (out.size() > size)
        return EOverflow;
    std::memcpy(buf, out.constData(), size_t(out.size()));
    return out.size();
}

int TSimController::commandWrite(const QByteArray &bytes, int timeoutMs)
{
    // Too short to hold a header: taken as written, but not logged, counted or answered.
    if (bytes.size() < HeaderBytes)
        return bytes.size();
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData());
    TSimCommand c;
    c.Id = quint16((p[0] << 8) | p[1]);
    c.Op = p[2];
    c.Ch = p[3];
    c.WdS = quint16((p[4] << 8) | p[5]);
    c.RdS = quint16((p[6] << 8) | p[7]);
    c.data = bytes.mid(HeaderBytes, c.WdS);
    // The controller takes WdS data bytes and at most one transfer.
    if (bytes.size() - HeaderBytes != c.WdS || (refuseOversize && bytes.size() > int(transferSize))) {
        // The test uses the byte count as written, because mid() would hide surplus bytes: WdS 4
        // with 3 or 5 data bytes ends here. Faults are matched later, so a refused command uses up
        // none of their skip or times.
        ++refusedCount;
        return EPipe;
    }

    // Matched once per command, also for faults that strike at the read; those travel with the
    // queued answer in Pending. A write fault returns before the log and the handler, so neither
    // sees the command.
    const QList<TSimFault> hit = takeFaults(c.Id, c.Op);
    for (const TSimFault &f : hit) {
        if (f.kind == TSimFault::WriteError)
            return f.code;
        if (f.kind == TSimFault::WriteTimeout)
            return waitTimeout(timeoutMs);
    }
    log.append(c);

    const Handler h = handlerFor(c.Id, c.Op);
    TSimReply reply = h ? h(c) : TSimReply::echo(c);
    if (filter)
        reply = filter(c, reply);
    Pending pending;
    bool unplug = false;
    for (const TSimFault &f : hit) {
        switch (f.kind) {
        case TSimFault::ReadError: pending.readError = f.code; break;
        case TSimFault::ReadTimeout: pending.readTimeout = true; break;
        case TSimFault::NoReply: reply.none = true; break;
        case TSimFault::WrongId: reply.Id = quint16(f.value); break;
        case TSimFault::WrongOp: reply.Op = quint8(f.value); break;
        case TSimFault::WrongCh: reply.Ch = quint8(f.value); break;
        case TSimFault::ReplyRdS: reply.rds = f.value; break;
        case TSimFault::ReplyData: reply.data = f.data; break;
        case TSimFault::UnplugAfterWrite: unplug = true; break;
        case TSimFault::Gate: pending.gate = true; break;
        case TSimFault::Swallow: pending.gate = pending.swallowed = true; break;
        case TSimFault::LateReply: pending.late = true; break;
        default: break;
        }
    }
    pending.late = pending.late || reply.late;
    // Field faults must be in place before wire() builds the bytes, and cuts can only follow it.
    // With both a cut and a ReplyBytes fault, the shorter length stays.
    pending.bytes = reply.wire();
    if (reply.cut >= 0)
        pending.bytes.truncate(reply.cut);
    for (const TSimFault &f : hit)
        if (f.kind == TSimFault::ReplyBytes)
            pending.bytes.truncate(f.value);
    if (!reply.none)
        replies.append(pending);
    if (unplug)
        TSimUsb::bus().unplug(this);
    return bytes.size();
}

int TSimController::replyRead(char *buf, int size, int timeoutMs)
{
    if (replies.isEmpty())
        return waitTimeout(timeoutMs);
    // The answer stays at the head of the queue. If the link writes another command after this
    // time-out, its next read gets the old answer, and the new one comes a read later.
    if (replies.first().late) {
        // Its time-out has passed; the reply arrives right after.
        replies.first().late = false;
        return ETimedOut;
    }
    // Taken off the queue before any wait, because the queue can change while the mutex is given
    // up. An answer that ends in an error is used up as well.
    const Pending p = replies.takeFirst();
    if (p.gate) {
        // Stored before the notification, so a test woken in waitGated() can read it. The hold
        // itself ignores this time-out and lasts until the gate opens or the device is gone.
        gatedTimeoutMs = timeoutMs;
        ++gated;
        TSimUsb::changed().notify_all();
        waitLocked(-1, [this] { return gateOpen || gone; });
        --gated;
        if (gone)
            return ENoDevice;
    }
    if (p.swallowed)
        return ETimedOut;
    if (p.readError)
        return p.readError;
    if (p.readTimeout)
        return waitTimeout(timeoutMs);
    if (p.bytes.size() > size)
        return EOverflow;
    std::memcpy(buf, p.bytes.constData(), size_t(p.bytes.size()));
    return p.bytes.size();
}

void TSimController::installDefaults()
{
    // body runs for each command, not once here, so answers follow later changes to the identity,
    // transfer size and personality.
    auto fixed = [this](quint16 Id, int Op, std::function<QByteArray()> body) {
        handlers[key(Id, Op)] = [body](const TSimCommand &c) {
            TSimReply r = TSimReply::echo(c);
            r.data = body();
            return r;
        };
    };
    // Points into the member itself, so setIdentity() shows in later answers. The offsets 2 and 14
    // rest on the memory layout of TDevIdent; moving its fields changes what is sent.
    const auto *id = reinterpret_cast<const quint8 *>(&ident);
    // Identification and connect.
    fixed(0, 0, [this] { return TSimReply::word(ident.model); });
    fixed(0, 2, [this] { return TSimReply::word(transferSize); });
    fixed(0, 3, [id] { return TSimReply::words(id + 2, 12); });
    fixed(6, 0, [this, id] {
        return pers == Personality::Lt ? QByteArray() : TSimReply::words(id + 14, 14);
    });
    // Reports; resets, trace select and monitor switches are plain echoes.
    fixed(0, 5, [this] { return pattern(pers == Personality::Lt ? 8 : 16, 0x10); });
    fixed(6, 2, [] { return pattern(32, 0x20); });
    fixed(1, 3, [] { return pattern(28, 0x30); });
    // Longer than the default transfer size: a read with a 512-byte buffer gets EOverflow.
    fixed(7, 2, [] { return pattern(516, 0x40); });
    fixed(4, 2, [] { return pattern(200, 0x50); });
    fixed(4, 4, [] { return pattern(100, 0x60); });
    fixed(9, 2, [] { return pattern(60, 0x70); });
}
