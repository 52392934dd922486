#include "controller/reports/WDevReportGeneralPhy.h"

WDevReportGeneralPhy::WDevReportGeneralPhy(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("Ethernet"));
}

void WDevReportGeneralPhy::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
