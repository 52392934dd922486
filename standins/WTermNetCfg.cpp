/*
 * Logs each construction with its cfg pointer, ch and level, then passes the level to the closing
 * check.
 */
#include "standins/WTermNetCfg.h"

#include "standins/TStandInLog.h"

WTermNetCfg::WTermNetCfg(TK526 *main, TTermNetCfg *cfg, quint8 ch, quint8 level)
    : TStandInWindow(QStringLiteral("WTermNetCfg"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTermNetCfg");
    r.ptrs = {cfg};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
