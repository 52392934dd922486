#pragma once

#include "controller/reports/WDevReportPage.h"

// RTCP figures of one RTP service (page id = service index).
class WDevReportNetChRtpc : public WDevReportPage
{
    Q_OBJECT
public:
    enum : quint8 { Services = 5 };

    WDevReportNetChRtpc(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
