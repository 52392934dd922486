#pragma once

#include "controller/reports/WDevReportPage.h"

// ARP table of the NT network report.
class WDevNtReportNetArp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevNtReportNetArp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
