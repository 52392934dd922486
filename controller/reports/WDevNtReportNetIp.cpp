#include "controller/reports/WDevNtReportNetIp.h"

WDevNtReportNetIp::WDevNtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("IP"));
}

void WDevNtReportNetIp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
