#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: the XNL driver counters.
class WDevReportPortNtDmXnl : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmXnl(QWidget *parent, int level, quint8 id);
};
