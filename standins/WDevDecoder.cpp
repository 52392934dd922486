/*
 * Records link, block, channel and level, then subscribes to link changes before the level-0 rule
 * runs.
 */
#include "standins/WDevDecoder.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WDevDecoder::WDevDecoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 ch, int level)
    : TStandInWindow(QStringLiteral("WDevDecoder"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevDecoder");
    r.ptrs = {thr, block};
    r.index = ch;
    r.level = level;
    TStandInLog::add(r);
    // Skipped for a null link, and for level 0, where the window is about to close.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WDevDecoder::Conn);
    closeIfLevelZero(level);
}
