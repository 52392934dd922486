#pragma once

#include "controller/reports/WDevReportPage.h"

// UDP counters of the NT network report.
class WDevNtReportNetUdp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportNetUdp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
