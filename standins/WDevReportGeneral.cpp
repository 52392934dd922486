#include "standins/WDevReportGeneral.h"

#include "standins/TStandInLog.h"

WDevReportGeneral::WDevReportGeneral(TK526 *main, TFifo *fifo, int level)
    : TStandInWindow(QStringLiteral("WDevReportGeneral"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevReportGeneral");
    r.ptrs = {fifo};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
