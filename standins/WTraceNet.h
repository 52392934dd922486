#pragma once

#include "standins/TStandInWindow.h"
#include "terminal/engine/TThreadNet.h"

class TK526;

// Stand-in of WTraceNet: records how it was built and follows the closing protocol.
class WTraceNet : public TStandInWindow
{
    Q_OBJECT
public:
    WTraceNet(TK526 *main, TThreadNet *net);

public slots:
    void setTrc(uchar num, QByteArray pkt) { ++records; }

signals:
    void runTrc(uchar num, bool en);

public:
    int records = 0;
};
