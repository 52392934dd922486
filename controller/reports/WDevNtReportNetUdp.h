#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// UDP counters of the NT network report (body 244..267).
class WDevNtReportNetUdp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevNtReportNetUdp(QWidget *parent, int level, quint8 id);
};
