#include "controller/reports/WDevLtReportGeneralSys.h"

WDevLtReportGeneralSys::WDevLtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(tr("Система"));
}

void WDevLtReportGeneralSys::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
