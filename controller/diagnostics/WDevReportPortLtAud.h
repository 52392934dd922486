#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// LT port page of audio transit (port mode 0).
class WDevReportPortLtAud : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortLtAud(QWidget *parent, int level, quint8 id);
};
