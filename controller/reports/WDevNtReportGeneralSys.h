#pragma once

#include "controller/reports/WDevReportSysPage.h"

// System page of the NT general report: operating times and loads of the
// DSP and of the MCU.
class WDevNtReportGeneralSys : public WDevReportSysPage
{
    Q_OBJECT
public:
    WDevNtReportGeneralSys(QWidget *parent, int level, quint8 id);
};
