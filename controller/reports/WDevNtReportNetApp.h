#pragma once

#include "controller/reports/WDevReportPage.h"

// Application counters of the NT network report.
class WDevNtReportNetApp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportNetApp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
