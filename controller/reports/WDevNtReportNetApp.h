#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// Application counters of the NT network report (body 268..315).
class WDevNtReportNetApp : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevNtReportNetApp(QWidget *parent, int level, quint8 id);
};
