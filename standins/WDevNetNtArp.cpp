/*
 * Records the arp pointer and level, then applies the level-0 close; only the address is kept, not
 * the contents.
 */
#include "standins/WDevNetNtArp.h"

#include "standins/TStandInLog.h"

WDevNetNtArp::WDevNetNtArp(TK526 *main, quint8 *arp, int level)
    : TStandInWindow(QStringLiteral("WDevNetNtArp"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNetNtArp");
    r.ptrs = {arp};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
