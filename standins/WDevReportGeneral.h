#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WDevReportGeneral: records how it was built and follows the closing protocol.
class WDevReportGeneral : public TStandInWindow
{
    Q_OBJECT
public:
    WDevReportGeneral(TK526 *main, TFifo *fifo, int level);

public slots:
    void setRdy(bool en) { rdy = en; ++rdyCalls; }
    void Run(bool en) { emit runReport(en); }
    void Reset() { emit rstReport(); }
    void Timer() { emit reqReport(); }
    void ReportSet() {}

signals:
    void reqReport();
    void rstReport();
    void runReport(bool en);

public:
    bool rdy = false;
    int rdyCalls = 0;
};
