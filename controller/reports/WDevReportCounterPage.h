#pragma once

#include <QLabel>
#include <QList>

#include "controller/reports/WDevReportPage.h"

// A report page of counter rows: each row shows one unsigned 32-bit counter
// of the page's block, or is a heading, or stays "-". Captions come from a
// table of source texts, translated in this class's context.
class WDevReportCounterPage : public WDevReportPage
{
    Q_OBJECT
public:
    enum : int { MaxRows = 16, Heading = -1, Blank = -2, Text = -3 };

    // A row of a source table: text translated, then ":" (a heading: bold).
    struct RowText
    {
        const char *text;
        int offset;   // in the block; Heading, Blank ("-") or Text (set by the page)
    };
    // A row whose caption is already assembled.
    struct Row
    {
        QString caption;
        int offset;
    };

    void setReport(quint8 id, const quint8 *data) override;

    // The MAC block's rows, and those of the IP and UDP blocks.
    static const QList<RowText> &macRows();
    static const QList<RowText> &transportRows();

protected:
    WDevReportCounterPage(QWidget *parent, int level, quint8 id, int block = 0);

    QList<Row> translated(const QList<RowText> &rows) const;
    // The application counters' rows (the TCP rows Blank without TCP).
    QList<Row> appRows(bool tcp) const;
    // Lays the rows out on one panel with the given column fractions.
    void build(const QList<Row> &rows, const QList<double> &fractions, const QString &name);
    // Sets every counter row from a block.
    void showCounters(const quint8 *blockStart);
    // The value label of row r (1-based), nullptr for a heading.
    QLabel *valueOf(int row);

    int block;

private:
    QList<int> offsets;
    QLabel labels[MaxRows];
};
