/*
 * Shows six transport counters from body offset 220, the last at 240.
 */
#include "controller/reports/WDevNtReportNetIp.h"

WDevNtReportNetIp::WDevNtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 220)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("IP"));
}
