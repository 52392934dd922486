#include "controller/reports/WDevLtReportNetUdp.h"

WDevLtReportNetUdp::WDevLtReportNetUdp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("UDP"));
}

void WDevLtReportNetUdp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
