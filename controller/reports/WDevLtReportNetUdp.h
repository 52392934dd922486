#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// UDP counters of the LT network report (body 52..75).
class WDevLtReportNetUdp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevLtReportNetUdp(QWidget *parent, int level, quint8 id);
};
