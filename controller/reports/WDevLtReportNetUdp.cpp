/*
 * Shows six transport counters from body offset 52, the last at 72.
 */
#include "controller/reports/WDevLtReportNetUdp.h"

WDevLtReportNetUdp::WDevLtReportNetUdp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 52)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("UDP"));
}
