#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// Application counters of the LT network report (body 76..115; no TCP counters).
class WDevLtReportNetApp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevLtReportNetApp(QWidget *parent, int level, quint8 id);
};
