#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WOscilloscope: records how it was built and follows the closing protocol.
class WOscilloscope : public TStandInWindow
{
    Q_OBJECT
public:
    WOscilloscope(TK526 *main, TFifo *fifo, int kind, bool flag);

public slots:
    void setRdy(bool en) { rdy = en; ++rdyCalls; }
    void setData() {}

signals:
    void setRun(bool en);

public:
    bool rdy = false;
    int rdyCalls = 0;
};
