#pragma once

#include "controller/reports/WDevReportPage.h"

// LCP block of an LCP channel report.
class WDevReportNetChLcp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportNetChLcp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
