/*
 * Logs the construction and, given a non-null net, connects runTrc to it and both its trace
 * signals back to the one counting slot.
 */
#include "standins/WTraceNet.h"

#include "standins/TStandInLog.h"

WTraceNet::WTraceNet(TK526 *main, TThreadNet *net)
    : TStandInWindow(QStringLiteral("WTraceNet"))
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTraceNet");
    r.ptrs = {net};
    TStandInLog::add(r);
    if (net) {
        connect(this, &WTraceNet::runTrc, net, &TThreadNet::runTrcNet);
        connect(net, &TThreadNet::audTrc, this, &WTraceNet::setTrc);
        connect(net, &TThreadNet::appTrc, this, &WTraceNet::setTrc);
    }
}
