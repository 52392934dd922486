#pragma once

#include <QLabel>

#include "terminal/engine/WTermNetReportPage.h"

// RTP streams and RTCP reports of one service (the page index).
class WTermNetReportRtpc : public WTermNetReportPage
{
    Q_OBJECT
public:
    WTermNetReportRtpc(QWidget *tabs, int level, quint8 index);
    void setReport(quint8 id, const quint8 *record) override;

    // Appends a row of caption, value, caption, value; a missing value is an empty label.
    static void addRow2(QWidget *grid, const QString &caption1, QLabel *value1, const QString &caption2,
                        QLabel *value2);
    // NTP time split into 31556926-second years and 2629743-second months.
    static QString txtNtp(quint32 fraction, quint32 seconds);
    // Unsigned 16.16 fixed point, four decimals.
    static QString txtFix16(quint32 v);
    // The value labels of the RTP and RTCP rows.
    struct Labels
    {
        QLabel *rxSeq, *srNtp, *rxJitter, *srRtp, *rxPackets, *srPackets, *rxBytes, *srOctets, *rxLost;
        QLabel *txSeq, *rrHighest, *txPackets, *rrLost, *txBytes, *rrFraction, *rrJitter, *rrLsr, *rrDlsr;
    };
    // The RTP and RTCP rows both sides show, their texts looked up in the
    // page's context (where each page marks them); dlsr: the last row's text.
    static void addRows(QWidget *grid, const Labels &l, const char *context, const char *dlsr);
    // Keeps each value label as wide as the widest text of its format.
    static void reserveWidths(const QList<QLabel *> &counters, const QList<QLabel *> &fix16,
                              const QList<QLabel *> &ntp, QLabel *percent);

private:
    QLabel rxSeq, rxJitter, rxPackets, rxBytes, rxLost;
    QLabel srNtp, srRtp, srPackets, srBytes;
    QLabel txSeq, txPackets, txBytes;
    QLabel rrSeq, rrLost, rrLostPercent, rrJitter, rrLsr, rrDlsr;
};
