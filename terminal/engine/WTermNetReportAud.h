#pragma once

#include <QLabel>

#include "terminal/engine/WTermNetReportPage.h"

// Audio page: the channel's audio packet counters and its audio report.
class WTermNetReportAud : public WTermNetReportPage
{
    Q_OBJECT
public:
    WTermNetReportAud(QWidget *tabs, int level, quint8 index);
    void setReport(quint8 id, const quint8 *record) override;

    // lost / frames in percent, four decimals; 0.0000 without frames.
    static QString txtLoss(quint32 lost, quint32 frames);

private:
    QLabel txSent, txBytes, rxCount, rxBytes, jitter, delay, frames, lost, loss;
};
