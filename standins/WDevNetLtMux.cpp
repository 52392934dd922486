/*
 * Records the table pointer and level, then applies the level-0 close; index keeps its -1 default.
 */
#include "standins/WDevNetLtMux.h"

#include "standins/TStandInLog.h"

WDevNetLtMux::WDevNetLtMux(TK526 *main, quint16 *table, int level)
    : TStandInWindow(QStringLiteral("WDevNetLtMux"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNetLtMux");
    r.ptrs = {table};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
