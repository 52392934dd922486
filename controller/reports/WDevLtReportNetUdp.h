#pragma once

#include "controller/reports/WDevReportPage.h"

// UDP counters of the LT network report.
class WDevLtReportNetUdp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevLtReportNetUdp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
