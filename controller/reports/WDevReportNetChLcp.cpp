#include "controller/reports/WDevReportNetChLcp.h"

WDevReportNetChLcp::WDevReportNetChLcp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("LCP"));
}

void WDevReportNetChLcp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
