/*
 * Records the output settings pointer and level, then applies the level-0 close; main goes
 * unrecorded.
 */
#include "standins/WAudOut.h"

#include "standins/TStandInLog.h"

WAudOut::WAudOut(TK526 *main, TAudOutCfg *cfg, quint8 level)
    : TStandInWindow(QStringLiteral("WAudOut"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WAudOut");
    r.ptrs = {cfg};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
