/*
 * Shows seven MAC counters from body offset 0, the last at 24.
 */
#include "controller/reports/WDevLtReportNetMac.h"

WDevLtReportNetMac::WDevLtReportNetMac(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 0)
{
    build(translated(macRows()), {0.7, 0.3}, QStringLiteral("MAC"));
}
