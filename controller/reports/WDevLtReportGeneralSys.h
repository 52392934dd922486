#pragma once

#include "controller/reports/WDevReportPage.h"

// System page of the LT general report: operating times and processor loads.
class WDevLtReportGeneralSys : public WDevReportPage
{
    Q_OBJECT
public:
    WDevLtReportGeneralSys(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
