#include "standins/WDevReportPort.h"

#include "standins/TStandInLog.h"

WDevReportPort::WDevReportPort(TK526 *main, TFifo *fifo, int port, int level)
    : TStandInWindow(QStringLiteral("WDevReportPort"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevReportPort");
    r.ptrs = {fifo};
    r.index = port;
    r.level = level;
    TStandInLog::add(r);
    chNo = uchar(port);
    closeIfLevelZero(level);
}
