/*
 * Records the block pointer and level, then applies the level-0 close; no link is involved.
 */
#include "standins/WCodec.h"

#include "standins/TStandInLog.h"

WCodec::WCodec(quint8 *block, int level)
    : TStandInWidget(QStringLiteral("WCodec"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WCodec");
    r.ptrs = {block};
    r.level = level;
    TStandInLog::add(r);
    closeIfLevelZero(level);
}
