/*
 * Logs the FIFO pointer and level before the level-0 close, so a report that closes itself still
 * leaves a record.
 */
#include "standins/TStandInReport.h"

#include "standins/TStandInLog.h"

TStandInReport::TStandInReport(const QString &cls, TFifo *fifo, int level) : TStandInWindow(cls)
{
    TStandInRecord r;
    r.cls = cls;
    r.ptrs = {fifo};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
