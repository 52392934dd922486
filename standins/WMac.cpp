/*
 * Records link, header, block, level and connected flag; index stays -1 because the class takes
 * none.
 */
#include "standins/WMac.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WMac::WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected)
    : TStandInWidget(QStringLiteral("WMac"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WMac");
    r.ptrs = {thr, hdr, block};
    r.level = level;
    r.flag = connected;
    TStandInLog::add(r);
    // Conn is hooked up only for a real link and a window that stays open.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WMac::Conn);
    closeIfLevelZero(level);
}
