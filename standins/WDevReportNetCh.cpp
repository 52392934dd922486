#include "standins/WDevReportNetCh.h"

#include "standins/TStandInLog.h"

WDevReportNetCh::WDevReportNetCh(TK526 *main, TFifo *fifo, quint8 ch, int level)
    : TStandInWindow(QStringLiteral("WDevReportNetCh"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevReportNetCh");
    r.ptrs = {fifo};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    chNo = uchar(ch);
    closeIfLevelZero(level);
}
