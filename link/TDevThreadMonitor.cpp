// Monitor sample streams of the controller: channel switches and the poll
// of endpoint 0x82.
#include "link/TDevThread.h"

#include <algorithm>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"

namespace {
const int MonitorChannels = 4;
const quint16 MonitorUnit = 11;
const int BlockHeadSize = 4;    // channel word and two unused bytes
}

void TDevThread::monitorSet(quint8 ch, bool on)
{
    if (!isOpen() || ch >= MonitorChannels)
        return;
    if (command(MonitorUnit, on ? 1 : 0, ch) < 0)
        return;
    const quint16 bit = quint16(1u << ch);
    if (!on) {
        monitorMask &= quint16(~bit);
        return;
    }
    monitorMask |= bit;
    // One poll chain however often channels go on and off.
    if (!monitorPolling) {
        monitorPolling = true;
        addRequest(ReqMonitorRead, nullptr, 0);
    }
}

void TDevThread::monitorRead()
{
    if (!isOpen()) {
        monitorPolling = false;
        return;
    }
    const int r = usbRead(EpMonitorIn, monitorBuf, MonitorBufSize, MonitorTimeoutMs);
    if (isLinkGone(r)) {
        if (serviceMode == ModeVerbose)
            log(tr("Ошибка монитора") + QStringLiteral(" =") + QString::number(r));
        monitorPolling = false;
        linkLost();
        return;
    }
    if (r > BlockHeadSize) {
        const quint16 ch = getBe16(monitorBuf);
        if (ch < MonitorChannels && (monitorMask & (1u << ch)) && fifos) {
            // Big-endian 32-bit samples to host order; a short tail as received.
            for (int i = BlockHeadSize; i + 4 <= r; i += 4)
                std::reverse(monitorBuf + i, monitorBuf + i + 4);
            fifos->fifo(TDevFifoBank::Monitor0 + ch)->Put(monitorBuf + BlockHeadSize, quint16(r - BlockHeadSize));
        }
    }
    if (monitorMask != 0)
        addRequest(ReqMonitorRead, nullptr, 0);
    else
        monitorPolling = false;
}
