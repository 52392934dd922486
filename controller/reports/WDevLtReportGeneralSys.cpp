/*
 * Builds the shared system page, passing 1 where the NT page passes 2.
 */
#include "controller/reports/WDevLtReportGeneralSys.h"

WDevLtReportGeneralSys::WDevLtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportSysPage(parent, level, id, 1)
{
    build();
}
