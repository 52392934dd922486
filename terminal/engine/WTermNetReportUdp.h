/*
 * Keeps one value label per UDP counter; the constructor lays them out and setReport refills them
 * by position.
 */
#pragma once

#include <QLabel>

#include "terminal/engine/WTermNetReportPage.h"

// UDP service counters of the channel.
class WTermNetReportUdp : public WTermNetReportPage
{
    Q_OBJECT
public:
    WTermNetReportUdp(QWidget *tabs, int level, quint8 index);
    void setReport(quint8 id, const quint8 *record) override;

private:
    QLabel values[5];
};
