#include "controller/reports/WDevNtReportNetArp.h"

WDevNtReportNetArp::WDevNtReportNetArp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("ARP"));
}

void WDevNtReportNetArp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
