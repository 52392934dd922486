#pragma once

#include "controller/diagnostics/WDevReportPortNtSm.h"

// The NT SM page of port 0: contacts 2, 6 and 7.
class WDevReportPortNtSmRad : public WDevReportPortNtSm
{
    Q_OBJECT
public:
    WDevReportPortNtSmRad(QWidget *parent, int level, quint8 id) : WDevReportPortNtSm(parent, level, id, 6, 7) {}
};
