#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// LT port page of GM radios (port mode 2).
class WDevReportPortLtGm : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortLtGm(QWidget *parent, int level, quint8 id);
};
