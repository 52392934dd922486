/*
 * Binds the common trace view to the engine's XCMP trace switch and records, if an engine is
 * given.
 */
#include "terminal/panels/WTraceRad.h"

#include "terminal/engine/TThreadNet.h"

WTraceRad::WTraceRad(QWidget *parent, TThreadNet *net)
    : WTraceView(parent, net, tr("Радиостанции"), tr("Радио"))
{
    if (net) {
        connect(this, &WTraceRad::runTrc, net, &TThreadNet::runTrcRad);
        connect(net, &TThreadNet::xcmpTrc, this, &WTraceRad::setTrc);
    }
}
