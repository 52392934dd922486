/*
 * Logs the construction with the fifo pointer; no index or level is set.
 */
#include "standins/WTrace.h"

#include "standins/TStandInLog.h"

WTrace::WTrace(TK526 *main, TFifo *fifo)
    : TStandInWindow(QStringLiteral("WTrace"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTrace");
    r.ptrs = {fifo};
    TStandInLog::add(r);
}
