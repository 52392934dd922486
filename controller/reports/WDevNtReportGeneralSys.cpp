#include "controller/reports/WDevNtReportGeneralSys.h"

WDevNtReportGeneralSys::WDevNtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(tr("Система"));
}

void WDevNtReportGeneralSys::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
