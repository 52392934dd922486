#include "controller/reports/WDevReportNetChRtp.h"

WDevReportNetChRtp::WDevReportNetChRtp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(QStringLiteral("RTP"));
}

void WDevReportNetChRtp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
