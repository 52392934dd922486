#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: the OTG host-channel event counters, four channel columns.
class WDevReportPortNtDmOtg : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmOtg(QWidget *parent, int level, quint8 id);
};
