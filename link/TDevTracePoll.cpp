// Trace of the controller's radio and LAN traffic: channel select and poll.
#include "link/TDevTracePoll.h"

#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"
#include "link/TDevTransport.h"

namespace {
const quint16 TraceUnit = 10;
const quint8 TraceSelectOp = 0;
const quint8 TracePollOp = 1;
const int TraceChannels = 16;
const int StampSize = 8;        // seconds of the day, microseconds
}

// A null bank is allowed: the polls go on and their records are dropped. The function passed as
// post has to queue read() and not call it, since read() ends by calling it and would otherwise
// recurse.
TDevTracePoll::TDevTracePoll(TDevTransport &transport, TDevFifoBank *fifos, Next post, Clock now)
    : link(transport), bank(fifos), next(std::move(post)), clock(std::move(now))
{
}

// Selecting channels starts the chain, and selecting none lets the queued read() end it. If the
// command fails, mask and polling stay as they were.
void TDevTracePoll::set(quint8 channels)
{
    if (!link.isOpen())
        return;
    if (link.command(TraceUnit, TraceSelectOp, channels) < 0)
        return;
    mask = channels;
    if (channels != 0 && !polling) {
        // Set before next() so that another set() ahead of the first read() does not queue a
        // second chain.
        polling = true;
        next();
    }
}

void TDevTracePoll::read()
{
    if (!link.isOpen() || mask == 0) {
        polling = false;
        return;
    }
    link.setHeader(TraceUnit, TracePollOp, 0, 0, 0);
    swapBytes16(link.buffer(), link.buffer(), TDevUsb::HeaderSize);
    int r = link.write(TDevUsb::EpCmdOut, link.buffer(), TDevUsb::HeaderSize, TDevUsb::CmdTimeoutMs);
    if (r <= 0) {
        // polling is cleared before commandError closes the link and runs the hooks, so a later
        // set() can start a new chain.
        polling = false;
        link.commandError(r);
        return;
    }
    r = link.read(TDevUsb::EpCmdIn, link.buffer(), int(link.transferSize()), TDevUsb::TraceReadTimeoutMs);
    if (TDevTransport::isLinkGone(r)) {
        if (link.verbose())
            link.log(tr("Ошибка трассировки") + QStringLiteral(" =") + QString::number(r));
        polling = false;
        link.linkLost();
        return;
    }
    // After a timeout r is negative, so this block is skipped and next() still runs; the write of
    // the next poll then drains the late reply.
    if (r >= TDevUsb::HeaderSize) {
        swapBytes16(link.buffer(), link.buffer(), TDevUsb::HeaderSize);
        const TDevCmdHdr h = link.header();
        const int n = link.replySize(r - TDevUsb::HeaderSize);
        const quint16 ch = n >= 2 ? getBe16(link.buffer() + TDevUsb::HeaderSize) : TraceChannels;
        // A late reply of another command is no trace record.
        if (h.Id == TraceUnit && h.Op == TracePollOp && ch < TraceChannels && (mask & (1u << ch))
            && bank) {
            quint8 rec[StampSize + TDevUsb::CmdDataMax];
            const QTime t = clock();
            const quint32 stamp[2] = {quint32(qMax(0, t.hour() * 3600 + t.minute() * 60 + t.second())),
                                      quint32(qMax(0, t.msec()) * 1000)};
            std::memcpy(rec, stamp, sizeof stamp);
            std::memcpy(rec + StampSize, &ch, 2);
            // The channel word went in above in host order; the other n - 2 bytes follow as
            // received, which makes 8 + 2 + (n - 2) = n + 8 bytes.
            std::memcpy(rec + StampSize + 2, link.buffer() + TDevUsb::HeaderSize + 2, size_t(n - 2));
            bank->fifo(TDevFifoBank::Trace)->Put(rec, quint16(n + StampSize));
        }
    }
    next();
}
