/*
 * Records the table pointer and level, then applies the level-0 close; the table itself is not
 * read.
 */
#include "standins/WDevNetNtMux.h"

#include "standins/TStandInLog.h"

WDevNetNtMux::WDevNetNtMux(TK526 *main, quint8 *table, int level)
    : TStandInWindow(QStringLiteral("WDevNetNtMux"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNetNtMux");
    r.ptrs = {table};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
