// Trace of the controller's radio and LAN traffic: channel select and poll.
#include "link/TDevThread.h"

#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"

namespace {
const quint16 TraceUnit = 10;
const quint8 TraceSelectOp = 0;
const quint8 TracePollOp = 1;
const int TraceChannels = 16;
const int StampSize = 8;        // seconds of the day, microseconds
}

void TDevThread::traceSet(quint8 mask)
{
    if (!isOpen())
        return;
    if (command(TraceUnit, TraceSelectOp, mask) < 0)
        return;
    // The mask changes only after the controller took the selection, so a failed command leaves
    // the old one in force.
    traceMask = mask;
    // A chain already running picks up the new mask at its next poll; a second request would
    // double the polling.
    if (mask != 0 && !tracePolling) {
        tracePolling = true;
        addRequest(ReqTraceRead, nullptr, 0);
    }
}

void TDevThread::traceRead()
{
    // This is how a chain ends after mask 0: the request still queued arrives here, clears the
    // flag and posts nothing.
    if (!isOpen() || traceMask == 0) {
        tracePolling = false;
        return;
    }
    setHeader(TraceUnit, TracePollOp, 0, 0, 0);
    swapBytes16(cmdBuf, cmdBuf, HeaderSize);
    int r = usbWrite(EpCmdOut, cmdBuf, HeaderSize, CmdTimeoutMs);
    if (r <= 0) {
        tracePolling = false;
        commandError(r);
        return;
    }
    r = usbRead(EpCmdIn, cmdBuf, int(txSize), TraceReadTimeoutMs);
    // A timeout is not a lost link: it passes through here, yields no record and the next poll is
    // queued.
    if (isLinkGone(r)) {
        if (serviceMode == ModeVerbose)
            log(tr("Ошибка трассировки") + QStringLiteral(" =") + QString::number(r));
        tracePolling = false;
        linkLost();
        return;
    }
    if (r >= HeaderSize) {
        swapBytes16(cmdBuf, cmdBuf, HeaderSize);
        const TDevCmdHdr h = header();
        const int n = replySize(r - HeaderSize);
        // A reply without a full channel word gets the number 16, which the range test below
        // rejects.
        const quint16 ch = n >= 2 ? getBe16(cmdBuf + HeaderSize) : TraceChannels;
        // A late reply of another command is no trace record.
        if (h.Id == TraceUnit && h.Op == TracePollOp && ch < TraceChannels && (traceMask & (1u << ch))
            && fifos) {
            quint8 rec[StampSize + CmdDataMax];
            const QTime t = now();
            // 01:02:03.004 gives 3723 and 4000. An invalid QTime returns -1 for its parts, which
            // qMax turns into 0.
            const quint32 stamp[2] = {quint32(qMax(0, t.hour() * 3600 + t.minute() * 60 + t.second())),
                                      quint32(qMax(0, t.msec()) * 1000)};
            std::memcpy(rec, stamp, sizeof stamp);
            std::memcpy(rec + StampSize, &ch, 2);
            std::memcpy(rec + StampSize + 2, cmdBuf + HeaderSize + 2, size_t(n - 2));
            fifos->fifo(TDevFifoBank::Trace)->Put(rec, quint16(n + StampSize));
        }
    }
    addRequest(ReqTraceRead, nullptr, 0);
}
