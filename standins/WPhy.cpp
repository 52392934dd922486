/*
 * Records link, header, block, level and connected flag, then applies the level-0 close last.
 */
#include "standins/WPhy.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WPhy::WPhy(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected)
    : TStandInWidget(QStringLiteral("WPhy"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WPhy");
    r.ptrs = {thr, hdr, block};
    r.level = level;
    r.flag = connected;
    TStandInLog::add(r);
    // A null link or level 0 leaves the widget logged but deaf to link changes.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WPhy::Conn);
    closeIfLevelZero(level);
}
