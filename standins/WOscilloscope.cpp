/*
 * Records the FIFO, kind and flag; it takes no level, so level stays -1 and no level-0 close
 * applies.
 */
#include "standins/WOscilloscope.h"

#include "standins/TStandInLog.h"

WOscilloscope::WOscilloscope(TK526 *main, TFifo *fifo, int kind, bool flag)
    : TStandInWindow(QStringLiteral("WOscilloscope"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WOscilloscope");
    r.ptrs = {fifo};
    r.flag = flag;
    r.kind = kind;
    TStandInLog::add(r);
}
