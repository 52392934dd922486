#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WDevReportNetCh: records how it was built and follows the closing protocol.
class WDevReportNetCh : public TStandInWindow
{
    Q_OBJECT
public:
    WDevReportNetCh(TK526 *main, TFifo *fifo, quint8 ch, int level);

private:
    uchar chNo = 0;


public slots:
    void setRdy(bool en) { rdy = en; ++rdyCalls; }
    void Run(bool en) { emit runReport(en); }
    void Reset() { emit rstReport(chNo); }
    void Timer() { emit reqReport(chNo); }
    void ReportSet() {}

signals:
    void reqReport(uchar ch);
    void rstReport(uchar ch);
    void runReport(bool en);

public:
    bool rdy = false;
    int rdyCalls = 0;
};
