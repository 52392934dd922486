// Monitor sample streams of the controller: channel switches and the poll
// of endpoint 0x82.
#include "link/TDevMonitorPoll.h"

#include <algorithm>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"
#include "link/TDevTransport.h"

namespace {
const int MonitorChannels = 4;
const quint16 MonitorUnit = 11;
const int BlockHeadSize = 4;    // channel word and two unused bytes
}

TDevMonitorPoll::TDevMonitorPoll(TDevTransport &transport, TDevFifoBank *fifos, Next post)
    : link(transport), bank(fifos), next(std::move(post))
{
}

void TDevMonitorPoll::set(quint8 ch, bool on)
{
    if (!link.isOpen() || ch >= MonitorChannels)
        return;
    if (link.command(MonitorUnit, on ? 1 : 0, ch) < 0)
        return;
    const quint16 bit = quint16(1u << ch);
    if (!on) {
        mask &= quint16(~bit);
        return;
    }
    mask |= bit;
    // One poll chain however often channels go on and off.
    if (!polling) {
        polling = true;
        next();
    }
}

void TDevMonitorPoll::read()
{
    if (!link.isOpen()) {
        polling = false;
        return;
    }
    const int r = link.read(TDevUsb::EpMonitorIn, buf, TDevUsb::MonitorBufSize, TDevUsb::MonitorTimeoutMs);
    if (TDevTransport::isLinkGone(r)) {
        if (link.verbose())
            link.log(tr("Ошибка монитора") + QStringLiteral(" =") + QString::number(r));
        polling = false;
        link.linkLost();
        return;
    }
    if (r > BlockHeadSize) {
        const quint16 ch = getBe16(buf);
        if (ch < MonitorChannels && (mask & (1u << ch)) && bank) {
            // Big-endian 32-bit samples to host order; a short tail as received.
            for (int i = BlockHeadSize; i + 4 <= r; i += 4)
                std::reverse(buf + i, buf + i + 4);
            bank->fifo(TDevFifoBank::Monitor0 + ch)->Put(buf + BlockHeadSize, quint16(r - BlockHeadSize));
        }
    }
    if (mask != 0)
        next();
    else
        polling = false;
}
