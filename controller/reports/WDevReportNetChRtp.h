#pragma once

#include "controller/reports/WDevReportPage.h"

// RTP block of a TCP/RTP channel report: addresses, ports, SSRCs and payload types.
class WDevReportNetChRtp : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportNetChRtp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
