#pragma once

#include <QLabel>

#include "controller/reports/WDevReportPage.h"

// RTP and RTCP figures of one RTP service of a TCP/RTP channel report; the
// page id holds the service index 0..4 and the page takes every tag 4
// record, reading its own 92-byte service block.
class WDevReportNetChRtpc : public WDevReportPage
{
    Q_OBJECT
public:
    enum : quint8 { Services = 5 };

    WDevReportNetChRtpc(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    // Unsigned 16.16 fixed point, four decimals.
    static QString txtFix16(quint32 v);
    // An NTP timestamp (seconds since 1900 in the high half) in fixed-length
    // years and months counted from 0.
    static QString txtNtp(quint64 t);

private:
    QLabel rxSeq;
    QLabel srNtp;
    QLabel rxJitter;
    QLabel srRtp;
    QLabel rxPackets;
    QLabel srPackets;
    QLabel rxBytes;
    QLabel srOctets;
    QLabel rxLost;
    QLabel txSeq;
    QLabel rrHighest;
    QLabel txPackets;
    QLabel rrLost;
    QLabel txBytes;
    QLabel rrFraction;
    QLabel rrJitter;
    QLabel rrLsr;
    QLabel rrDlsr;
};
