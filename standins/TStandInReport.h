#pragma once

#include "standins/TStandInWindow.h"

class TFifo;

// Common part of the report stand-ins: records how it was built, follows the
// closing protocol and turns the report slots into the report requests.
class TStandInReport : public TStandInWindow
{
    Q_OBJECT
public:
    TStandInReport(const QString &cls, TFifo *fifo, int level);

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
