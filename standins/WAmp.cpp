/*
 * Records the link, block, level and connected flag, then follows the link state unless built with
 * level 0.
 */
#include "standins/WAmp.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WAmp::WAmp(TDevThread *thr, quint8 *block, int level, bool connected)
    : TStandInWidget(QStringLiteral("WAmp"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WAmp");
    r.ptrs = {thr, block};
    r.level = level;
    r.flag = connected;
    TStandInLog::add(r);
    // A level-0 widget closes but still exists, so it is left unconnected and its connCalls stays
    // 0.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WAmp::Conn);
    closeIfLevelZero(level);
}
