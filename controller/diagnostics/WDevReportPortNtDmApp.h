#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: packets and bytes of each application protocol.
class WDevReportPortNtDmApp : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmApp(QWidget *parent, int level, quint8 id);
};
