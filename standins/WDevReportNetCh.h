#pragma once

#include "standins/TStandInChReport.h"

class TFifo;
class TK526;

// Stand-in of WDevReportNetCh: records how it was built and follows the closing protocol.
class WDevReportNetCh : public TStandInChReport
{
    Q_OBJECT
public:
    WDevReportNetCh(TK526 *main, TFifo *fifo, quint8 ch, int level);
};
