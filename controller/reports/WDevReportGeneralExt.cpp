#include "controller/reports/WDevReportGeneralExt.h"

WDevReportGeneralExt::WDevReportGeneralExt(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(tr("Ошибки"));
}

void WDevReportGeneralExt::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
