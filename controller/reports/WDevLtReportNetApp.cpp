/*
 * Starts at body offset 76 with the RTP/LCP errors; the TCP rows stay "-".
 */
#include "controller/reports/WDevLtReportNetApp.h"

WDevLtReportNetApp::WDevLtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 76)
{
    build(appRows(false), {0.7, 0.3}, tr("Приложения"));
}
