#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// LT port page of a radio on the accessory port (port mode 1).
class WDevReportPortLtSm : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortLtSm(QWidget *parent, int level, quint8 id);
};
