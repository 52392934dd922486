/*
 * Records the port pointer, n as index, and level; the pointer goes to ptrs, not to index.
 */
#include "standins/WDevRadioLt.h"

#include "standins/TStandInLog.h"

WDevRadioLt::WDevRadioLt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : TStandInWindow(QStringLiteral("WDevRadioLt"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevRadioLt");
    r.ptrs = {port};
    r.index = n;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
