#pragma once

#include <QList>

#include "controller/reports/WDevReportPage.h"

class QGridLayout;

// Common frame of the port report pages: the mode block (mode text, IP-channel
// LEDs, synchronisation resets) over a separator, then the page's own rows.
// Every value widget is a field read from the record by a table row; the
// page's setReport updates all of them.
class WDevReportPortPage : public WDevReportPage
{
    Q_OBJECT
public:
    enum Kind {
        Leds,       // a row of eight LEDs from bits 0-7 of the word at `at`
        Led,        // one LED from bit `bit` of the word at `at`
        Leds3,      // three LEDs from bits 0-2 of the word at `at`
        Active,     // one LED lit while the word at `at` is not 0
        Load,       // bar: fill at `at` x 100 / size at `at2`
        Signed,     // 32-bit value at `at`, signed
        Unsigned,   // 32-bit value at `at`, unsigned
        Volt,       // converter reading at `at` in volts
        VoltBracket,// the same as "  [ v ]"
        Div50,      // the word at `at` / 50, two decimals
        ContactLevel, // bit `bit`: low in the word at `at`, else high in `at2`
        GmState,    // radio interface state 0..6 from the word at `at`
        TcpState,   // TCP connection state 0..8 from the word at `at`
        Address,    // IPv4 address, 32-bit at `at`, and " [port]" from the word at `at2`
        Delay,      // seconds: word at `at` + word at `at` + 2 / 65536
        Timer31,    // 32-bit at `at` x 31.25 ms, in seconds
        Fixed,      // a label showing the caption, never updated
        Heading,    // a heading row of buildBlock: rich-text caption, no value
        NoField     // no value widget
    };
    struct Row
    {
        Kind kind;
        QString caption;
        int at;
        int bit = 0;
        int at2 = 0;
        bool level10 = false;   // the row is placed at service level 10 only
    };

    // A row of a grid of several value columns: the caption (shown as given)
    // and one field per column; a single field spans all value columns.
    struct CellRow
    {
        QString caption;
        QList<Row> cells;
    };

    void setReport(quint8 id, const quint8 *record) override;

    // Bar value of fill and size: 0 for a size of 0; -1 (keep the bar) above 100.
    static int load(quint16 fill, quint16 size);
    static QString gmState(quint16 v);
    static QString tcpState(quint16 v);

protected:
    // The USB channel block of the DM record: four channel records of
    // thirteen 32-bit values.
    enum : int { ChannelsAt = 314, ChannelSize = 52, Channels = 4 };

    WDevReportPortPage(QWidget *parent, int level, quint8 id);

    // Block 1 and the separator; the mode text is shown as given.
    void buildHead(const QString &mode);
    // A row block of rows (caption + ":"), put on the page.
    void buildBlock(const QList<Row> &rows, const QString &name = tr("Общая"));
    // A block of caption and value columns, column widths as fractions of the
    // page width, put on the page.
    void buildGrid(const QList<CellRow> &rows, const QList<double> &fractions, const QString &name);
    // The value widget of one row: LEDs are children of block at once, labels
    // and bars go to the block with their row.
    QWidget *field(const Row &r, QWidget *block);
    // A widget of a row that is not placed: fed like the others, never shown.
    void unplaced(const Row &r);

    QWidget *newBlock() { return newPanel(); }
    void finishBlock(QWidget *block) { finishPanel(block, {0.6, 0.4}, tr("Общая")); }

private:
    struct Field
    {
        Row row;
        QWidget *w;
    };
    void show(const Field &f, const quint8 *record);

    QList<Field> fields;
};
