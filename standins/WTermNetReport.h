#pragma once

#include "standins/TStandInWindow.h"

class TFifo;
class TK526;

// Stand-in of WTermNetReport: records how it was built and follows the closing protocol.
class WTermNetReport : public TStandInWindow
{
    Q_OBJECT
public:
    WTermNetReport(TK526 *main, TFifo *net, TFifo *aud, quint8 ch, int level);

private:
    uchar chNo = 0;


public slots:
    void Run(bool en) { emit runReport(en); }
    void Reset() { emit rstReport(chNo); }
    void Timer() { emit reqReport(chNo); }
    void ReportSet() {}

signals:
    void reqReport(uchar ch);
    void rstReport(uchar ch);
    void runReport(bool en);
};
