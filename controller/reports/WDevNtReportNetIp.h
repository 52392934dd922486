#pragma once

#include "controller/reports/WDevReportPage.h"

// IP counters of the NT network report.
class WDevNtReportNetIp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportNetIp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
