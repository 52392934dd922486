#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// MAC counters of the NT network report (body 0..27).
class WDevNtReportNetMac : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevNtReportNetMac(QWidget *parent, int level, quint8 id);
};
