#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// Ethernet page of the general report: link state, speed and duplex mode of
// the controller's port and its frame counters (Ethernet block at record
// offset 36 of an LT record, 76 of an NT record).
class WDevReportGeneralPhy : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevReportGeneralPhy(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
