#pragma once

#include "controller/reports/WDevReportCounterPage.h"

// Error page of the NT general report (service level 10): error and
// overload counters of the Ethernet interface and of the DSP-MCU link, read
// from the DSP and MCU blocks; LT records are ignored.
class WDevReportGeneralExt : public WDevReportCounterPage
{
    Q_OBJECT
public:
    WDevReportGeneralExt(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;
};
