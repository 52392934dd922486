#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// NT port page of a DM radio on the USB interface (port mode 3).
class WDevReportPortNtDm : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDm(QWidget *parent, int level, quint8 id);
};
