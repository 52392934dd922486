#pragma once

#include <QLabel>

#include "terminal/engine/WTermNetReportPage.h"

// Addresses, ports, SSRCs and payload types of the five services.
class WTermNetReportRtp : public WTermNetReportPage
{
    Q_OBJECT
public:
    enum : int { Services = 5 };

    WTermNetReportRtp(QWidget *tabs, int level, quint8 index);
    void setReport(quint8 id, const quint8 *record) override;

    // Appends a row of four columns; value1 spans columns 1..3 when alone.
    static void addRow3(QWidget *grid, const QString &caption, QLabel *value1, QLabel *value2,
                        QLabel *value3);

private:
    void headerRow(QWidget *grid, const QString &caption, QLabel *h);

    QLabel addrRx, addrTx;
    QLabel rxPort[Services], rxSsrc[Services], rxPt[Services];
    QLabel txPort[Services], txSsrc[Services], txPt[Services];
    QLabel headAddrTx;
    QLabel headRx[3], headTx[3];
};
