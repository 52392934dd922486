#pragma once

#include "controller/diagnostics/WDevReportPortNtDmLayer.h"

// DM sub-page of the IP layer (counters from 80).
class WDevReportPortNtDmIp : public WDevReportPortNtDmLayer
{
    Q_OBJECT
public:
    WDevReportPortNtDmIp(QWidget *parent, int level, quint8 id)
        : WDevReportPortNtDmLayer(parent, level, id, 80, QStringLiteral("IP"))
    {
    }
};
