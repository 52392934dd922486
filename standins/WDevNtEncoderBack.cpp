/*
 * Records the same arguments as WDevNtEncoder under its own class name, which is what tells the
 * two apart in the log.
 */
#include "standins/WDevNtEncoderBack.h"

#include "standins/TStandInLog.h"
#include "link/TDevThread.h"

WDevNtEncoderBack::WDevNtEncoderBack(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level)
    : TStandInWindow(QStringLiteral("WDevNtEncoderBack"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WDevNtEncoderBack");
    r.ptrs = {thr, block};
    r.index = port;
    r.level = level;
    TStandInLog::add(r);
    // Level 0 gets no connection, because the closed window stays alive and would keep counting.
    if (thr && level != 0)
        connect(thr, &TDevThread::conn, this, &WDevNtEncoderBack::Conn);
    closeIfLevelZero(level);
}
