#pragma once

#include "controller/reports/WDevReportPage.h"

// IP counters of the LT network report.
class WDevLtReportNetIp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevLtReportNetIp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
