#include "controller/reports/WDevNtReportNetApp.h"

WDevNtReportNetApp::WDevNtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    setObjectName(tr("Приложения"));
}

void WDevNtReportNetApp::setReport(quint8 id, const quint8 *data)
{
    Q_UNUSED(data);
    if (id != this->id)
        return;
}
