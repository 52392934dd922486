#pragma once

#include "controller/diagnostics/WDevReportPortNtSm.h"

// The NT SM page of port 1: contacts 2, 3 and 4.
class WDevReportPortNtSmAcc : public WDevReportPortNtSm
{
    Q_OBJECT
public:
    WDevReportPortNtSmAcc(QWidget *parent, int level, quint8 id) : WDevReportPortNtSm(parent, level, id, 3, 4) {}
};
