#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WTrace: records how it was built and follows the closing protocol.
class WTrace : public TStandInWindow
{
    Q_OBJECT
public:
    WTrace(TK526 *main, TFifo *fifo);

public slots:
    void setRdy(bool en) { rdy = en; ++rdyCalls; }
    void trcData() {}

signals:
    void setChs(uchar chs);
    void runTrc(bool en);

public:
    bool rdy = false;
    int rdyCalls = 0;
};
