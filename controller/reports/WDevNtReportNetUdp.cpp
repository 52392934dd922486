/*
 * Shows six transport counters from body offset 244, the last at 264.
 */
#include "controller/reports/WDevNtReportNetUdp.h"

WDevNtReportNetUdp::WDevNtReportNetUdp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 244)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("UDP"));
}
