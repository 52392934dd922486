#pragma once

#include "controller/reports/WDevReportPage.h"

// Ethernet page of the general report: link state and port counters.
class WDevReportGeneralPhy : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportGeneralPhy(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
