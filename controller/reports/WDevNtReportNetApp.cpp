/*
 * Starts at body offset 268 with the TCP errors; RTP/LCP follows at 276.
 */
#include "controller/reports/WDevNtReportNetApp.h"

WDevNtReportNetApp::WDevNtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 268)
{
    build(appRows(true), {0.7, 0.3}, tr("Приложения"));
}
