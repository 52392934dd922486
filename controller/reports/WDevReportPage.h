#pragma once

#include <QList>
#include <QWidget>

#include "ui/TDialogParts.h"

class QLabel;
class QProgressBar;

// A page of a controller report window: as large as its tab widget, panels
// stacked from the top. The window hands it every record it pops; the page
// acts only on the records whose id is its own.
class WDevReportPage : public QWidget
{
    Q_OBJECT
public:
    enum : quint8 { GeneralId = 0, NetId = 4, JBufId = 9 };
    enum : int { RowHeight = TDialogParts::RowHeight };

    WDevReportPage(QWidget *parent, int level, quint8 id);

    virtual void setReport(quint8 id, const quint8 *data) = 0;

    quint8 pageId() const { return id; }

    void addWidget(QWidget *w);
    void addLine();
    // Opens a row of the panel's grid: caption (when not empty) in column 0,
    // value (when given) in column 1.
    static void addRow(QWidget *panel, const QString &caption, QWidget *value);
    static void initBar(QProgressBar *bar, double width);

    static QString txtDiv50(quint16 v);
    static QString txtVolt(quint16 adc);
    static QString txtLevel(quint8 v);
    // Pairs of little-endian 16-bit words, the more significant first.
    static void unpackDw(const quint8 *src, quint32 *dst, quint16 bytes);

    // One such value at a byte offset; a little-endian 16-bit word.
    static quint32 dw(const quint8 *data, int offset);
    static quint16 word(const quint8 *data, int offset);
    static QString txtU(quint32 v) { return QString::number(v); }
    // Fixed notation with a point whatever the locale.
    static QString txtFixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

protected:
    // The standard panel: a grid as wide as the page. Rows go in with
    // addRow (value labels through addValue); finishPanel sets margins,
    // column widths (fractions of the page width) and height, names the page
    // after its tab caption and puts the panel on the page.
    QWidget *newPanel();
    void finishPanel(QWidget *panel, const QList<double> &fractions, const QString &caption);
    // Captions wider than their column wrap, the row spacing shrinks until the
    // panel fits the rest of the page, and the panel's height is fixed.
    void fitPanel(QWidget *panel);
    // A value row: the label shows "-" until the first record.
    static void addValue(QWidget *panel, const QString &caption, QLabel &value);
    static void addBar(QWidget *panel, const QString &caption, QProgressBar &bar, double width);

    int level;
    quint8 id;
};
