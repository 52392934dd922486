#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: the USB CDC driver counters of the four channels.
class WDevReportPortNtDmCdc : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmCdc(QWidget *parent, int level, quint8 id);
};
