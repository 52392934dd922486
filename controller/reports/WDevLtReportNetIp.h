#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// IP counters of the LT network report (body 28..51).
class WDevLtReportNetIp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevLtReportNetIp(QWidget *parent, int level, quint8 id);
};
