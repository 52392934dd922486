/*
 * Splits one channel's records between a jitter buffer tab and the tabs of the current link
 * protocol. route looks at the leading tag first, then at the protocol word, and rebuilds the tabs
 * only when that word changes. The jitter buffer tab is part of every set, so its records have a
 * page whatever the protocol.
 */
#include "controller/reports/WDevReportNetCh.h"

#include "controller/reports/WDevReportNetChJBuf.h"
#include "controller/reports/WDevReportNetChLcp.h"
#include "controller/reports/WDevReportNetChRtp.h"
#include "controller/reports/WDevReportNetChRtpc.h"
#include "controller/reports/WDevReportNetChTcp.h"

namespace {
const quint16 JBufTag = 9;
const int JBufBody = 2;
const int ChannelBody = 4;
const int ProtocolAt = 2;
const int Lcp = 0;
const int TcpRtp = 1;
} // namespace

WDevReportNetCh::WDevReportNetCh(QWidget *parent, TFifo *fifo, quint8 ch, int level)
    : WDevReportWindow(parent, fifo, level, RecordSize), ch(ch)
{
    buildPages(NoProtocol);
}

void WDevReportNetCh::route(const quint8 *record)
{
    // These records carry no protocol word and their body starts at byte 2, so they must leave
    // before the protocol comparison.
    if (WDevReportPage::word(record, 0) == JBufTag) {
        deliver(WDevReportPage::JBufId, record + JBufBody);
        return;
    }
    const int p = WDevReportPage::word(record, ProtocolAt);
    if (p != protocolType) {
        clearPages();
        buildPages(p);
    }
    deliver(record[0], record + ChannelBody);
}

void WDevReportNetCh::buildPages(int p)
{
    const quint8 n = WDevReportPage::NetId;
    const PageSpec jbuf{makePage<WDevReportNetChJBuf>, WDevReportPage::JBufId};
    QList<PageSpec> set;
    if (p == Lcp) {
        set << PageSpec{makePage<WDevReportNetChLcp>, n};
    } else if (p == TcpRtp) {
        set << PageSpec{makePage<WDevReportNetChTcp>, n} << PageSpec{makePage<WDevReportNetChRtp>, n};
        // For these pages the id is a service index from 0 to 4, not a record id to match.
        for (quint8 s = 0; s < WDevReportNetChRtpc::Services; ++s)
            set << PageSpec{makePage<WDevReportNetChRtpc>, s};
    }
    set << jbuf;
    protocolType = p;
    addPages(set);
}
