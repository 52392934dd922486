#include "standins/WDevReportNet.h"

#include "standins/TStandInLog.h"

WDevReportNet::WDevReportNet(TK526 *main, TFifo *fifo, int level)
    : TStandInWindow(QStringLiteral("WDevReportNet"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevReportNet");
    r.ptrs = {fifo};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
