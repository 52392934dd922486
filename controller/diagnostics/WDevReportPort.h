#pragma once

#include "controller/reports/WDevReportWindow.h"

// Report of one radio port of the controller: the page set follows the
// edition (bit 0 of byte 0) and the port mode (word 28) of each record.
class WDevReportPort : public WDevReportWindow
{
    Q_OBJECT
public:
    enum : int { RecordSize = 544, PortModeAt = 28 };
    // The page sets; None: no page yet, or a record of no set.
    enum Set { None, LtAud, LtSm, LtGm, NtAud, NtSm, NtGm, NtDm, NtRep };

    WDevReportPort(QWidget *parent, TFifo *fifo, int port, int level);

    Set pageSet() const { return current; }
    // The set of an edition and mode; None when the mode has none.
    static Set setOf(bool nt, quint16 mode);

signals:
    void reqReport(uchar port);
    void rstReport(uchar port);

private:
    void request() override { emit reqReport(port); }
    void reset() override { emit rstReport(port); }
    void route(const quint8 *record) override;
    QList<PageSpec> pagesOf(Set s) const;

    quint8 port;
    Set current = None;
};
