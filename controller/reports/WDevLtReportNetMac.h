#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// MAC counters of the LT network report (body 0..27).
class WDevLtReportNetMac : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevLtReportNetMac(QWidget *parent, int level, quint8 id);
};
