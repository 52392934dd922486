#pragma once

#include "standins/TStandInChReport.h"

class TFifo;
class TK526;

// Stand-in of WDevReportPort: records how it was built and follows the closing protocol.
class WDevReportPort : public TStandInChReport
{
    Q_OBJECT
public:
    WDevReportPort(TK526 *main, TFifo *fifo, int port, int level);
};
