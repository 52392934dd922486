#pragma once

#include "standins/TStandInWindow.h"

class TFifo;

// Common part of the per-channel report stand-ins: like the report windows, but
// the requests carry the channel or port number.
class TStandInChReport : public TStandInWindow
{
    Q_OBJECT
public:
    TStandInChReport(const QString &cls, TFifo *fifo, int ch, int level);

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
