#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WDevReportPort: records how it was built and follows the closing protocol.
class WDevReportPort : public TStandInWindow
{
    Q_OBJECT
public:
    WDevReportPort(TK526 *main, TFifo *fifo, int port, int level);

private:
    uchar chNo = 0;


public slots:
    void setRdy(bool en) { rdy = en; ++rdyCalls; }
    void Run(bool en) { emit runReport(en); }
    void Reset() { emit rstReport(chNo); }
    void Timer() { emit reqReport(chNo); }
    void ReportSet() {}

signals:
    void reqReport(uchar port);
    void rstReport(uchar port);
    void runReport(bool en);

public:
    bool rdy = false;
    int rdyCalls = 0;
};
