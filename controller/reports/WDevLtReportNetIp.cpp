/*
 * Shows six transport counters from body offset 28, the last at 48.
 */
#include "controller/reports/WDevLtReportNetIp.h"

WDevLtReportNetIp::WDevLtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 28)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("IP"));
}
