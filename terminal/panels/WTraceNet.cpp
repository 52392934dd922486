/*
 * Binds the common trace view to the engine's IP channel trace; without an engine it opens but
 * gets no records.
 */
#include "terminal/panels/WTraceNet.h"

#include "terminal/engine/TThreadNet.h"

WTraceNet::WTraceNet(QWidget *parent, TThreadNet *net)
    : WTraceView(parent, net, tr("IP каналы"), tr("Канал"))
{
    if (net) {
        connect(this, &WTraceNet::runTrc, net, &TThreadNet::runTrcNet);
        connect(net, &TThreadNet::appTrc, this, &WTraceNet::setTrc);
        connect(net, &TThreadNet::audTrc, this, &WTraceNet::setTrc);
    }
}
