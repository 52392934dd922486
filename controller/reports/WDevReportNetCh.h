#pragma once

#include "controller/reports/WDevReportWindow.h"

// Report of one IP channel of the controller: its link protocol (LCP, or TCP
// with RTP and RTCP) from the tag 4 records, its jitter buffer from the
// tag 9 records; the tab set follows the protocol type of a tag 4 record.
class WDevReportNetCh : public WDevReportWindow
{
    Q_OBJECT
public:
    enum : int { RecordSize = 1004, NoProtocol = 2 };

    WDevReportNetCh(QWidget *parent, TFifo *fifo, quint8 ch, int level);

signals:
    void reqReport(uchar ch);
    void rstReport(uchar ch);

private:
    void request() override { emit reqReport(ch); }
    void reset() override { emit rstReport(ch); }
    void route(const quint8 *record) override;
    void buildPages(int p);

    quint8 ch;
    int protocolType = NoProtocol;
};
