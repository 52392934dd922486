#pragma once

#include <QLabel>
#include <QProgressBar>

#include "controller/reports/WDevReportPage.h"

// Common part of the TCP and LCP pages of the channel report: a connection
// panel of caption and value rows over a counters panel of three columns,
// and the value formats of both blocks.
class WDevReportLinkPage : public WDevReportPage
{
    Q_OBJECT
public:
    // "a.b.c.d [port]".
    static QString txtAddr(quint32 ip, quint16 port);
    // A 16.16 time in seconds, four decimals.
    static QString txtDelay(quint32 v);
    // A timer in ticks of 31.25 ms, in seconds with four decimals.
    static QString txtTimer(quint32 ticks);
    // fill × 100 / size in integers; 0 for an empty buffer.
    static int fillPercent(quint16 fill, quint16 size);

protected:
    using WDevReportPage::WDevReportPage;

    // Counters row: caption in column 0, first in column 1 and second in
    // column 2, or first spanning both when second is null.
    static void addCounters(QWidget *panel, const QString &caption, QLabel &first, QLabel *second = nullptr);
    void finishConnection(QWidget *panel, const QString &name) { finishPanel(panel, {0.6, 0.4}, name); }
    void finishCounters(QWidget *panel, const QString &name) { finishPanel(panel, {0.6, 0.2, 0.2}, name); }
    double barWidth() const { return contentsRect().width() * 0.35; }
    // The connection panel's first rows, alike on both pages: the two
    // endpoints, the state, the connections made and the mean delay.
    struct Head
    {
        QLabel &local;
        QLabel &peer;
        QLabel &state;
        QLabel &connections;
        QLabel &delay;
    };
    void addHead(QWidget *panel, const Head &h);
    // The endpoints and the state from the block's first 14 bytes, laid out
    // alike on both pages.
    static void showHead(const quint8 *data, const Head &h, QString (*stateText)(quint16));
    // "what, сек.:".
    static QString secondsCaption(const QString &what);
};
