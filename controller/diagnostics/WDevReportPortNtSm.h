#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// NT port page of a radio on the accessory port (port mode 1); the twins of
// ports 0 and 1 differ only in the contacts of the three level rows.
class WDevReportPortNtSm : public WDevReportPortPage
{
    Q_OBJECT
protected:
    // contacts: the numbers of the second and third level rows.
    WDevReportPortNtSm(QWidget *parent, int level, quint8 id, int second, int third);
};
