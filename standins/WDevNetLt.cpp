/*
 * Records the record pointer, channel and level; the unsigned channel cannot be mistaken for the
 * -1 default of index.
 */
#include "standins/WDevNetLt.h"

#include "standins/TStandInLog.h"

WDevNetLt::WDevNetLt(TK526 *main, quint8 *rec, quint8 ch, int level)
    : TStandInWindow(QStringLiteral("WDevNetLt"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNetLt");
    r.ptrs = {rec};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
