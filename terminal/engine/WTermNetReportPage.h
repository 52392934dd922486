#pragma once

#include <QWidget>
#include <cstddef>

class QGridLayout;
class QLabel;

// A page of the terminal channel report window: captions and value labels
// in a grid, filled from the records the window hands over (id 0 network
// report, id 1 audio report).
class WTermNetReportPage : public QWidget
{
    Q_OBJECT
public:
    enum : quint8 { NetRecord = 0, AudRecord = 1 };

    WTermNetReportPage(QWidget *tabs, int level, quint8 index);

    void addWidget(QWidget *w);
    // Appends a row: caption (when not empty) in column 0, value in column 1.
    static void addRow(QWidget *grid, const QString &caption, QWidget *value);

    // The value formats of the pages.
    static quint32 word(const quint8 *record, size_t offset);
    // A word of service s's block of the network report (field: offset in the block).
    static quint32 svcWord(const quint8 *record, int s, size_t field);
    static QString txtU(quint32 v);
    static QString txtX(quint32 v);
    static QString txtIp(quint32 v);
    static QString txtMs(quint32 v);      // 16.16 seconds as milliseconds
    static QString txtPercent(quint8 v);  // a fraction of 256

    // Column minimum widths of g, a grid as wide as width: the given
    // fractions of the width, except that a column narrower than its widest
    // cell takes the pixels it lacks from columns with room to spare.
    static void fitColumns(QGridLayout *g, int width, const QList<double> &fractions);
    static int widestCell(const QGridLayout *g, int column);
    // Keeps value at least as wide as its widest text, shape giving it
    // with '0' for each digit (drawn as the font's widest digit).
    static void reserveWidth(QLabel *value, const QString &shape);

    // Keeps the grid within height, the page's visible height under the tab
    // bar: the row spacing shrinks as far as that needs (rows keep 20 px).
    void fitHeight(int height);

public slots:
    virtual void setReport(quint8 id, const quint8 *record) = 0;

protected:
    // The inner grid widget, as wide as the page.
    QWidget *beginGrid();
    // Margins, spacing and column widths; names the page and adds the grid.
    void endGrid(QWidget *inner, const QList<double> &fractions, const QString &name);
    static QLabel *caption(QWidget *grid, const QString &text);
    static void placeValue(QLabel *value, int row, int column);

    int level;
    quint8 index;
    QWidget *grid = nullptr;
};
