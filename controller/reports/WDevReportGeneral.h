#pragma once

#include "controller/reports/WDevReportWindow.h"

// General report of the controller: its processors and its Ethernet port;
// the tab set follows the edition bit of the record.
class WDevReportGeneral : public WDevReportWindow
{
    Q_OBJECT
public:
    enum : int { RecordSize = 104, NoEdition = 2 };

    WDevReportGeneral(QWidget *parent, TFifo *fifo, int level);

signals:
    void reqReport();
    void rstReport();

private:
    void request() override { emit reqReport(); }
    void reset() override { emit rstReport(); }
    void route(const quint8 *record) override;
    void buildPages(int e);

    int edition = NoEdition;
};
