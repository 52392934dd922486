#pragma once

#include "controller/reports/WDevReportPage.h"

// MAC counters of the NT network report.
class WDevNtReportNetMac : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportNetMac(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
