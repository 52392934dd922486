#pragma once

#include <QLabel>

#include "controller/reports/WDevReportPage.h"

// RTP page of a TCP/RTP channel report: receive and transmit addresses and,
// per RTP service, port, SSRC and payload type of both sides.
class WDevReportNetChRtp : public WDevReportPage
{
    Q_OBJECT
public:
    enum : int { Services = 5 };
    // Data offsets of the RTP block (from the pointer setReport receives).
    enum : int { RxAddrAt = 62, RxPortsAt = 66, TxAddrAt = 76, ServicesAt = 80, ServiceSize = 92 };

    WDevReportNetChRtp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    // Appends a row: caption in column 0, the three labels (set to "-") in
    // columns 1 to 3.
    static void addRow3(QWidget *panel, const QString &caption, QLabel *a, QLabel *b, QLabel *c);
    static QString txtSsrc(quint32 v) { return QStringLiteral("0x") + QString::number(v, 16); }

private:
    QLabel rxAddr;
    QLabel txAddr;
    QLabel rxPort[Services];
    QLabel txPort[Services];
    QLabel rxSsrc[Services];
    QLabel txSsrc[Services];
    QLabel rxPt[Services];
    QLabel txPt[Services];
};
