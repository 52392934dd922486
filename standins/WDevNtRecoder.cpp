/*
 * Records both blocks in argument order with the level, then applies the level-0 close; neither
 * block is read or written.
 */
#include "standins/WDevNtRecoder.h"

#include "standins/TStandInLog.h"

WDevNtRecoder::WDevNtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level)
    : TStandInWindow(QStringLiteral("WDevNtRecoder"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNtRecoder");
    r.ptrs = {block1, block2};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
