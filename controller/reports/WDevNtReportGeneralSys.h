#pragma once

#include "controller/reports/WDevReportPage.h"

// System page of the NT general report: operating times and processor loads.
class WDevNtReportGeneralSys : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportGeneralSys(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
