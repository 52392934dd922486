#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// DM sub-pages of the IP and UDP layers: the same rows over six counters
// (bytes and packets sent, received, with errors, blocked) from base on.
class WDevReportPortNtDmLayer : public WDevReportPortPage
{
    Q_OBJECT
protected:
    WDevReportPortNtDmLayer(QWidget *parent, int level, quint8 id, int base, const QString &name);
};
