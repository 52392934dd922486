/*
 * Logs the construction and connects runTrc to net and its xcmpTrc back to setTrc; a null net
 * leaves only the record.
 */
#include "standins/WTraceRad.h"

#include "standins/TStandInLog.h"

WTraceRad::WTraceRad(TK526 *main, TThreadNet *net)
    : TStandInWindow(QStringLiteral("WTraceRad"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTraceRad");
    r.ptrs = {net};
    TStandInLog::add(r);
    if (net) {
        connect(this, &WTraceRad::runTrc, net, &TThreadNet::runTrcRad);
        connect(net, &TThreadNet::xcmpTrc, this, &WTraceRad::setTrc);
    }
}
