/*
 * Turns each port record into the right set of pages and hands the record to them. route() derives
 * a set from the record through setOf(), asks pagesOf() for the pages of that set, and rebuilds
 * them only when the set differs from current. The record is delivered after any rebuild, so new
 * pages are filled by the same record that brought them up.
 */
#include "controller/diagnostics/WDevReportPort.h"

#include "controller/diagnostics/WDevReportPortLtAud.h"
#include "controller/diagnostics/WDevReportPortLtGm.h"
#include "controller/diagnostics/WDevReportPortLtSm.h"
#include "controller/diagnostics/WDevReportPortNtAud.h"
#include "controller/diagnostics/WDevReportPortNtDm.h"
#include "controller/diagnostics/WDevReportPortNtDmApp.h"
#include "controller/diagnostics/WDevReportPortNtDmCdc.h"
#include "controller/diagnostics/WDevReportPortNtDmIp.h"
#include "controller/diagnostics/WDevReportPortNtDmMac.h"
#include "controller/diagnostics/WDevReportPortNtDmOtg.h"
#include "controller/diagnostics/WDevReportPortNtDmTcp.h"
#include "controller/diagnostics/WDevReportPortNtDmUdp.h"
#include "controller/diagnostics/WDevReportPortNtDmXnl.h"
#include "controller/diagnostics/WDevReportPortNtGm.h"
#include "controller/diagnostics/WDevReportPortNtRep.h"
#include "controller/diagnostics/WDevReportPortNtSmAcc.h"
#include "controller/diagnostics/WDevReportPortNtSmRad.h"
#include "ui/TLevels.h"

namespace {
// One id serves all page specs here. A page's setReport() drops a record of another id, so route()
// must deliver under this same value for the record to reach each page of a set.
const quint8 PageId = 0;
}

WDevReportPort::WDevReportPort(QWidget *parent, TFifo *fifo, int port, int level)
    : WDevReportWindow(parent, fifo, level, RecordSize), port(quint8(port))
{
}

WDevReportPort::Set WDevReportPort::setOf(bool nt, quint16 mode)
{
    // The mode is the index, so the order is fixed by the record: mode 2 gives LtGm or NtGm, and
    // mode 3 gives NtDm in the NT table but None for LT, whose table ends at 2.
    static const Set lt[] = {LtAud, LtSm, LtGm};
    static const Set ntSets[] = {NtAud, NtSm, NtGm, NtDm, NtRep};
    if (nt)
        return mode < sizeof ntSets / sizeof ntSets[0] ? ntSets[mode] : None;
    return mode < sizeof lt / sizeof lt[0] ? lt[mode] : None;
}

QList<WDevReportWindow::PageSpec> WDevReportPort::pagesOf(Set s) const
{
    switch (s) {
    case LtAud: return {{makePage<WDevReportPortLtAud>, PageId}};
    case LtSm: return {{makePage<WDevReportPortLtSm>, PageId}};
    case LtGm: return {{makePage<WDevReportPortLtGm>, PageId}};
    case NtAud: return {{makePage<WDevReportPortNtAud>, PageId}};
    case NtSm:
        // The page depends on the port as well as the mode. A port other than 0 and 1 gets an
        // empty list, and route() then drops the record.
        if (port == 0)
            return {{makePage<WDevReportPortNtSmRad>, PageId}};
        if (port == 1)
            return {{makePage<WDevReportPortNtSmAcc>, PageId}};
        return {};
    case NtGm: return {{makePage<WDevReportPortNtGm>, PageId}};
    case NtRep: return {{makePage<WDevReportPortNtRep>, PageId}};
    case NtDm:
        // Below the Full level the DM set is the general page alone; with it, eight sub-pages
        // follow. The set value is NtDm in both cases.
        if (!TLevels::unlocks(level, TLevelFeature::Full))
            return {{makePage<WDevReportPortNtDm>, PageId}};
        return {{makePage<WDevReportPortNtDm>, PageId},    {makePage<WDevReportPortNtDmXnl>, PageId},
                {makePage<WDevReportPortNtDmApp>, PageId}, {makePage<WDevReportPortNtDmTcp>, PageId},
                {makePage<WDevReportPortNtDmUdp>, PageId}, {makePage<WDevReportPortNtDmIp>, PageId},
                {makePage<WDevReportPortNtDmMac>, PageId}, {makePage<WDevReportPortNtDmCdc>, PageId},
                {makePage<WDevReportPortNtDmOtg>, PageId}};
    default: return {};
    }
}

void WDevReportPort::route(const quint8 *record)
{
    const Set s = setOf(record[0] & 1, WDevReportPage::word(record, PortModeAt));
    const QList<PageSpec> pages = pagesOf(s);
    // A mode without pages is dropped: the pages keep what they show.
    if (pages.isEmpty())
        return;
    if (s != current) {
        clearPages();
        // pageSet() answers None while the old pages are gone and the new ones are not yet added;
        // the new set is recorded only once its pages exist.
        current = None;
        addPages(pages);
        current = s;
    }
    deliver(PageId, record);
}
