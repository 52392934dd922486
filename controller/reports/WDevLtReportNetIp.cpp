#include "controller/reports/WDevLtReportNetIp.h"

WDevLtReportNetIp::WDevLtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("IP"));
}

void WDevLtReportNetIp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
