#include "controller/reports/WDevReportNetChRtpc.h"

WDevReportNetChRtpc::WDevReportNetChRtpc(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    static const char *const names[Services] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
    setObjectName(QString::fromLatin1(names[id % Services]));
}

void WDevReportNetChRtpc::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != NetId)
        return;
}
