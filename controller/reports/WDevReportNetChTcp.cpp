#include "controller/reports/WDevReportNetChTcp.h"

WDevReportNetChTcp::WDevReportNetChTcp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("TCP"));
}

void WDevReportNetChTcp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
