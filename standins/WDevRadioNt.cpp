/*
 * Records the port pointer, n as index, and level, then closes at once if the level is 0.
 */
#include "standins/WDevRadioNt.h"

#include "standins/TStandInLog.h"

WDevRadioNt::WDevRadioNt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : TStandInWindow(QStringLiteral("WDevRadioNt"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevRadioNt");
    r.ptrs = {port};
    r.index = n;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
