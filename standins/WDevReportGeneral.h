#pragma once

#include "standins/TStandInReport.h"

class TFifo;
class TK526;

// Stand-in of WDevReportGeneral: records how it was built and follows the closing protocol.
class WDevReportGeneral : public TStandInReport
{
    Q_OBJECT
public:
    WDevReportGeneral(TK526 *main, TFifo *fifo, int level);
};
