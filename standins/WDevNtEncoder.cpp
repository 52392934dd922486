/*
 * Records link, block, port as index, and level, then listens for link changes while the level is
 * nonzero.
 */
#include "standins/WDevNtEncoder.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WDevNtEncoder::WDevNtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level)
    : TStandInWindow(QStringLiteral("WDevNtEncoder"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNtEncoder");
    r.ptrs = {thr, block};
    r.index = port;
    r.level = level;
    TStandInLog::add(r);
    // A null link is allowed: the window is still built and logged, just without Conn updates.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WDevNtEncoder::Conn);
    closeIfLevelZero(level);
}
