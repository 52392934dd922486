#pragma once

#include <QLabel>
#include <QProgressBar>

#include "controller/reports/WDevReportPage.h"

// The system page of the general report: operating time and load of each
// processor of the controller, the DSP first, then (NT) the MCU.
class WDevReportSysPage : public WDevReportPage
{
    Q_OBJECT
public:
    enum : int { MaxCpus = 2 };
    // Idle-loop cycles per pass and the cycles of the measuring interval.
    enum : quint32 { DspCycles = 29, McuCycles = 15, IntervalCycles = 96000000 };

    void setReport(quint8 id, const quint8 *data) override;

    // Load in per cent from the operating time t and the idle count n: the
    // product n × k wraps in 32 bits, the result is truncated toward zero
    // (negative when the idle passes exceed the interval).
    static int load(quint32 t, quint32 n, quint32 k);

protected:
    // cpus: 1 (the DSP) or 2 (DSP and MCU).
    WDevReportSysPage(QWidget *parent, int level, quint8 id, int cpus);
    // Lays the rows out.
    void build();

private:
    struct Cpu
    {
        QLabel time;
        QProgressBar load;
    };
    int cpus;
    Cpu cpu[MaxCpus];
};
