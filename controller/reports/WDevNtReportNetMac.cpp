#include "controller/reports/WDevNtReportNetMac.h"

WDevNtReportNetMac::WDevNtReportNetMac(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("MAC"));
}

void WDevNtReportNetMac::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
