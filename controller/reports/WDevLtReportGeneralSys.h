#pragma once

#include "controller/reports/WDevReportSysPage.h"

// System page of the LT general report: the DSP's operating time and load.
class WDevLtReportGeneralSys : public WDevReportSysPage
{
    Q_OBJECT
public:
    WDevLtReportGeneralSys(QWidget *parent, int level, quint8 id);
};
