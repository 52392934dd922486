/*
 * Keeps a set of tabs that matches the edition of the incoming records. route() reads bit 0 of
 * each record, 1 for NT and 0 for LT, rebuilds the tabs when it changes, then delivers the record.
 */
#include "controller/reports/WDevReportGeneral.h"

#include "controller/reports/WDevLtReportGeneralSys.h"
#include "controller/reports/WDevNtReportGeneralSys.h"
#include "controller/reports/WDevReportGeneralExt.h"
#include "controller/reports/WDevReportGeneralPhy.h"

namespace {
const int ExtLevel = 10;
} // namespace

WDevReportGeneral::WDevReportGeneral(QWidget *parent, TFifo *fifo, int level)
    : WDevReportWindow(parent, fifo, level, RecordSize)
{
}

void WDevReportGeneral::route(const quint8 *record)
{
    const int e = record[0] & 1;
    // edition starts at 2, which the masked bit cannot equal, so the first record builds the tabs.
    if (e != edition) {
        clearPages();
        buildPages(e);
    }
    deliver(WDevReportPage::GeneralId, record);
}

void WDevReportGeneral::buildPages(int e)
{
    QList<PageSpec> set;
    if (e == 1) {
        set << PageSpec{makePage<WDevNtReportGeneralSys>, 0} << PageSpec{makePage<WDevReportGeneralPhy>, 0};
        if (level == ExtLevel)
            set << PageSpec{makePage<WDevReportGeneralExt>, 0};
    } else {
        set << PageSpec{makePage<WDevLtReportGeneralSys>, 0} << PageSpec{makePage<WDevReportGeneralPhy>, 0};
    }
    edition = e;
    addPages(set);
}
