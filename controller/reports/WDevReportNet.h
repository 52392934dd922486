#pragma once

#include "controller/reports/WDevReportWindow.h"

// Network report of the controller: MAC, ARP, IP, UDP and application
// counters; the tab set follows the model code of the record.
class WDevReportNet : public WDevReportWindow
{
    Q_OBJECT
public:
    enum : int { RecordSize = 2004 };

    WDevReportNet(QWidget *parent, TFifo *fifo, int level);

signals:
    void reqReport();
    void rstReport();

private:
    void request() override { emit reqReport(); }
    void reset() override { emit rstReport(); }
    void route(const quint8 *record) override;
    void buildPages();

    quint16 modelCode = 0;
};
