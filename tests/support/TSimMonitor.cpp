/*
 * Plays the controller's monitor endpoint by registering callbacks with the controller. The switch
 * commands set and clear bits in a channel mask, and each endpoint read goes through serve, which
 * prefers a queued item, then a streamed block, then a time-out. Switches and reads share one log,
 * so their relative order can be checked.
 */
#include "TSimMonitor.h"

#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

const int EpMonitorIn = 0x82;
const quint16 MonitorUnit = 11;
const int ETimedOut = -110;
const int StreamSamples = 8;
}

QByteArray TSimMonitor::block(quint16 channel, const QByteArray &samples)
{
    QByteArray b(4, '\0');
    b[0] = char(channel >> 8);
    b[1] = char(channel);
    return b + samples;
}

TSimMonitor::TSimMonitor(TSimController &c) : ctl(c)
{
    for (quint8 op = 0; op <= 1; ++op) {
        ctl.setHandler(MonitorUnit, op, [this, op](const TSimCommand &cmd) {
            // The mask has 16 bits, so a higher channel number changes nothing, yet it is still
            // logged and echoed.
            if (cmd.Ch < 16) {
                if (op)
                    on |= quint16(1u << cmd.Ch);
                else
                    on &= quint16(~(1u << cmd.Ch));
            }
            log << QStringLiteral("%1 %2").arg(op ? "on" : "off").arg(cmd.Ch);
            return TSimReply::echo(cmd);
        });
    }
    ctl.setEndpointReader(EpMonitorIn, [this](QByteArray *out, int size, int) { return serve(out, size); });
}

// The callbacks hold this object's address, so they are replaced by empty ones here. The
// controller must still exist at this point.
TSimMonitor::~TSimMonitor()
{
    ctl.setEndpointReader(EpMonitorIn, {});
    ctl.setHandler(MonitorUnit, 0, {});
    ctl.setHandler(MonitorUnit, 1, {});
}

int TSimMonitor::serve(QByteArray *out, int size)
{
    int r = ETimedOut;
    if (!queue.isEmpty()) {
        const Item it = queue.takeFirst();
        // The item has already left the queue, so whatever exceeds the read size is dropped and
        // not kept for the next read.
        if (it.isBlock) {
            *out = it.raw.left(size);
            r = out->size();
        } else {
            r = it.result;
        }
    } else if (streaming && on) {
        // Ends because the mask is not zero here. With channels 0 and 2 on and nextChannel at 1,
        // it stops at 2; the following read wraps round to 0.
        while (!(on & (1u << nextChannel)))
            nextChannel = (nextChannel + 1) % 16;
        QByteArray samples(StreamSamples * 4, '\0');
        // The counter runs on across blocks and channels: the first block holds 0 to 7, the next 8
        // to 15, whichever channel carries it.
        for (int i = 0; i < StreamSamples; ++i, ++sample) {
            samples[4 * i] = char(sample >> 24);
            samples[4 * i + 1] = char(sample >> 16);
            samples[4 * i + 2] = char(sample >> 8);
            samples[4 * i + 3] = char(sample);
        }
        *out = block(quint16(nextChannel), samples);
        nextChannel = (nextChannel + 1) % 16;
        r = out->size();
    }
    log << QStringLiteral("read %1").arg(r);
    return r;
}

void TSimMonitor::queueBlock(const QByteArray &raw)
{
    Lock lk(TSimUsb::mutex());
    queue.append({raw, 0, true});
}

void TSimMonitor::queueResult(int result)
{
    Lock lk(TSimUsb::mutex());
    queue.append({QByteArray(), result, false});
}

void TSimMonitor::setStreaming(bool s)
{
    Lock lk(TSimUsb::mutex());
    streaming = s;
}

quint16 TSimMonitor::channels() const
{
    Lock lk(TSimUsb::mutex());
    return on;
}

QStringList TSimMonitor::events() const
{
    Lock lk(TSimUsb::mutex());
    return log;
}

int TSimMonitor::reads() const
{
    Lock lk(TSimUsb::mutex());
    int n = 0;
    for (const QString &e : log)
        if (e.startsWith(QLatin1String("read")))
            ++n;
    return n;
}
