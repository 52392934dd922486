#pragma once

#include "controller/reports/WDevReportPage.h"

// Error page of the NT general report (service level 10).
class WDevReportGeneralExt : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportGeneralExt(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
