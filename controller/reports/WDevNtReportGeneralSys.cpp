/*
 * Builds the shared system page, passing 2 where the LT page passes 1.
 */
#include "controller/reports/WDevNtReportGeneralSys.h"

WDevNtReportGeneralSys::WDevNtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportSysPage(parent, level, id, 2)
{
    build();
}
