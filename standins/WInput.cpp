/*
 * Records link, header and block in that order, plus index, level and connected flag, then follows
 * the link state.
 */
#include "standins/WInput.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WInput::WInput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected)
    : TStandInWidget(QStringLiteral("WInput"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WInput");
    r.ptrs = {thr, hdr, block};
    r.index = index;
    r.level = level;
    r.flag = connected;
    TStandInLog::add(r);
    // connected is only logged; lastConn starts false and changes only through Conn.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WInput::Conn);
    closeIfLevelZero(level);
}
