#pragma once

#include <QLabel>

#include "terminal/engine/WTermNetReportPage.h"

// XCMP over TCP counters of the channel.
class WTermNetReportTcp : public WTermNetReportPage
{
    Q_OBJECT
public:
    WTermNetReportTcp(QWidget *tabs, int level, quint8 index);
    void setReport(quint8 id, const quint8 *record) override;

private:
    QLabel values[7];
};
