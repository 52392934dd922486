#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-page: the TCP connection on the link to the radio.
class WDevReportPortNtDmTcp : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtDmTcp(QWidget *parent, int level, quint8 id);
};
