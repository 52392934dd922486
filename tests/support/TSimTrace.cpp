/*
 * Serves the trace commands from a queue the test fills. Select commands only record their channel
 * field; each poll is counted and takes one queued reply, or gives the idle answer. The queue,
 * counters and idle mode are shared with the test through the simulation's common lock.
 */
#include "TSimTrace.h"

#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;
const quint16 TraceUnit = 10;
}

TSimTrace::TSimTrace(TSimController &c) : ctl(c)
{
    ctl.setHandler(TraceUnit, 0, [this](const TSimCommand &cmd) {
        masks << cmd.Ch;
        return TSimReply::echo(cmd);
    });
    ctl.setHandler(TraceUnit, 1, [this](const TSimCommand &cmd) {
        ++pollCount;
        TSimReply r = TSimReply::echo(cmd);
        if (queue.isEmpty()) {
            // Normally suppresses the reply altogether; with idleEmpty set, the plain echo goes
            // out without data.
            r.none = !idleEmpty;
            return r;
        }
        const Reply q = queue.takeFirst();
        r.data = q.data;
        r.rds = q.rds;
        // A negative id keeps the Id echoed from the poll; any other value replaces it.
        if (q.id >= 0)
            r.Id = quint16(q.id);
        return r;
    });
}

TSimTrace::~TSimTrace()
{
    ctl.setHandler(TraceUnit, 0, {});
    ctl.setHandler(TraceUnit, 1, {});
}

void TSimTrace::queueRecord(quint16 channel, const QByteArray &payload)
{
    queueReply(TSimReply::word(channel) + payload);
}

void TSimTrace::queueReply(const QByteArray &wire, int rds, int id)
{
    Lock lk(TSimUsb::mutex());
    queue.append({wire, rds, id});
}

void TSimTrace::setIdleEmpty(bool on)
{
    Lock lk(TSimUsb::mutex());
    idleEmpty = on;
}

QList<quint8> TSimTrace::selects() const
{
    Lock lk(TSimUsb::mutex());
    return masks;
}

int TSimTrace::polls() const
{
    Lock lk(TSimUsb::mutex());
    return pollCount;
}

int TSimTrace::pending() const
{
    Lock lk(TSimUsb::mutex());
    return queue.size();
}
