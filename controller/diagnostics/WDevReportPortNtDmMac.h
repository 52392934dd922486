#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: MAC traffic with the radio, packets above bytes on each side.
class WDevReportPortNtDmMac : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmMac(QWidget *parent, int level, quint8 id);
};
