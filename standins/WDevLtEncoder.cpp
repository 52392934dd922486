/*
 * Records link, block and level, with the port stored as index, and then follows the link state.
 */
#include "standins/WDevLtEncoder.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WDevLtEncoder::WDevLtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level)
    : TStandInWindow(QStringLiteral("WDevLtEncoder"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevLtEncoder");
    r.ptrs = {thr, block};
    r.index = port;
    r.level = level;
    TStandInLog::add(r);
    // Without a link, or at level 0, Conn is not hooked up and connCalls stays 0.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WDevLtEncoder::Conn);
    closeIfLevelZero(level);
}
