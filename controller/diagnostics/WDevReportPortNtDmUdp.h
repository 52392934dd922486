#pragma once

#include "controller/diagnostics/WDevReportPortNtDmLayer.h"

// DM sub-page of the UDP layer (counters from 104).
class WDevReportPortNtDmUdp : public WDevReportPortNtDmLayer
{
    Q_OBJECT
public:
    WDevReportPortNtDmUdp(QWidget *parent, int level, quint8 id)
        : WDevReportPortNtDmLayer(parent, level, id, 104, QStringLiteral("UDP"))
    {
    }
};
