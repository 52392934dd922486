#pragma once

#include "standins/TStandInReport.h"

class TFifo;
class TK526;

// Stand-in of WDevReportNet: records how it was built and follows the closing protocol.
class WDevReportNet : public TStandInReport
{
    Q_OBJECT
public:
    WDevReportNet(TK526 *main, TFifo *fifo, int level);
};
