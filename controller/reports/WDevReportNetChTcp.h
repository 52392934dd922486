#pragma once

#include "controller/reports/WDevReportPage.h"

// TCP block of a TCP/RTP channel report.
class WDevReportNetChTcp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportNetChTcp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
