/*
 * Records the record pointer, channel as index, and level before the level-0 rule can close the
 * window.
 */
#include "standins/WDevNetNt.h"

#include "standins/TStandInLog.h"

WDevNetNt::WDevNetNt(TK526 *main, quint8 *rec, quint8 ch, int level)
    : TStandInWindow(QStringLiteral("WDevNetNt"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNetNt");
    r.ptrs = {rec};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
