#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// NT port page of audio transit (port mode 0).
class WDevReportPortNtAud : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtAud(QWidget *parent, int level, quint8 id);
};
