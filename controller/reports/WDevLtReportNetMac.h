#pragma once

#include "controller/reports/WDevReportPage.h"

// MAC counters of the LT network report.
class WDevLtReportNetMac : public WDevReportPage
{
    Q_OBJECT
public:
    WDevLtReportNetMac(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
