#include "controller/reports/WDevLtReportNetApp.h"

WDevLtReportNetApp::WDevLtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(tr("Приложения"));
}

void WDevLtReportNetApp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
