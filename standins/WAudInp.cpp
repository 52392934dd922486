/*
 * Records the settings pointer and level, then applies the level-0 close; main is left out of the
 * record.
 */
#include "standins/WAudInp.h"

#include "standins/TStandInLog.h"

WAudInp::WAudInp(TK526 *main, TAudInpCfg *cfg, quint8 level)
    : TStandInWindow(QStringLiteral("WAudInp"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WAudInp");
    r.ptrs = {cfg};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
