#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// IP counters of the NT network report (body 220..243).
class WDevNtReportNetIp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevNtReportNetIp(QWidget *parent, int level, quint8 id);
};
