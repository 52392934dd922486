/*
 * Records the same set of arguments as WInput under its own name, then follows the link state
 * unless level is 0.
 */
#include "standins/WOutput.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WOutput::WOutput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected)
    : TStandInWidget(QStringLiteral("WOutput"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WOutput");
    r.ptrs = {thr, hdr, block};
    r.index = index;
    r.level = level;
    r.flag = connected;
    TStandInLog::add(r);
    // Connected before the close rule, so the level must be tested here as well.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WOutput::Conn);
    closeIfLevelZero(level);
}
