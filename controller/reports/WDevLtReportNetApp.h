#pragma once

#include "controller/reports/WDevReportPage.h"

// Application counters of the LT network report.
class WDevLtReportNetApp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevLtReportNetApp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
