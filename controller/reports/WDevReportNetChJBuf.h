#pragma once

#include <QLabel>

#include "controller/reports/WDevReportPage.h"

// Page "Аудио" of the channel report: the controller's jitter buffer of the
// channel (jitter, buffer load, decoded and lost frames, loss rate).
class WDevReportNetChJBuf : public WDevReportPage
{
    Q_OBJECT
public:
    WDevReportNetChJBuf(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    // A 16.16 time in seconds as milliseconds with two decimals.
    static QString txtMs(quint32 v);

private:
    QLabel jitter;
    QLabel decoded;
    QLabel load;
    QLabel lost;
    QLabel rate;
};
