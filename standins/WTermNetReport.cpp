/*
 * Logs both fifo pointers, ch and level, and keeps ch as the number that Reset() and Timer() later
 * emit.
 */
#include "standins/WTermNetReport.h"

#include "standins/TStandInLog.h"

WTermNetReport::WTermNetReport(TK526 *main, TFifo *net, TFifo *aud, quint8 ch, int level)
    : TStandInWindow(QStringLiteral("WTermNetReport"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTermNetReport");
    r.ptrs = {net, aud};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    chNo = uchar(ch);
    closeIfLevelZero(level);
}
