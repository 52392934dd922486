#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// NT port page of a repeater (port mode 4).
class WDevReportPortNtRep : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtRep(QWidget *parent, int level, quint8 id);
};
