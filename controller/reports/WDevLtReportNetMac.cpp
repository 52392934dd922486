#include "controller/reports/WDevLtReportNetMac.h"

WDevLtReportNetMac::WDevLtReportNetMac(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("MAC"));
}

void WDevLtReportNetMac::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
