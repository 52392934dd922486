/*
 * Logs each construction with its fifo, channel and level before a zero level can close the
 * window.
 */
#include "standins/TStandInChReport.h"

#include "standins/TStandInLog.h"

TStandInChReport::TStandInChReport(const QString &cls, TFifo *fifo, int ch, int level)
    : TStandInWindow(cls), chNo(uchar(ch))
{
    TStandInRecord r;
    r.cls = cls;
    r.ptrs = {fifo};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
