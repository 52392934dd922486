/*
 * Records both block pointers in argument order, so swapped blocks can be told apart, then applies
 * the level-0 close.
 */
#include "standins/WDevLtRecoder.h"

#include "standins/TStandInLog.h"

WDevLtRecoder::WDevLtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level)
    : TStandInWindow(QStringLiteral("WDevLtRecoder"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevLtRecoder");
    r.ptrs = {block1, block2};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
