#pragma once

#include <QWidget>

#include "link/TDevTick.h"

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

// Base of the pages of the IP channel settings windows. A page edits one
// group of fields of the channel record; offsets are within the record.
// Record words are little-endian and read and written byte by byte (the
// record lies unaligned inside the packed image).
class WDevNetPage : public QWidget
{
    Q_OBJECT
public:
    WDevNetPage(QWidget *parent, quint8 channel);

    // Loads the widgets from the record (the image's record, not the copy).
    virtual void setCfg(const quint8 *record) = 0;
    // Writes the page's fields into the window's copy; false when a value is
    // not acceptable (some fields may have been written already).
    virtual bool getCfg(quint8 *record) = 0;
    // Puts the defaults into the widgets; touches no record.
    virtual void setDefault() = 0;

    void addWidget(QWidget *w);
    void addLine();
    // One row at the end of box's grid: caption in column 0, value in column 1.
    static void addRow(QWidget *box, const QString &caption, QWidget *value);
    // dst[i] = src[2i] << 16 | src[2i + 1], for length / 4 values.
    static void unpackDw(const quint16 *src, quint32 *dst, quint16 length);

    static quint16 getWord(const quint8 *record, int offset);
    static void putWord(quint8 *record, int offset, quint16 value);
    // An IPv4 address: two words, the high word first.
    static quint32 getAddr(const quint8 *record, int offset);
    static void putAddr(quint8 *record, int offset, quint32 value);

    // Address editor: four dotted groups of up to three digits.
    static void setAddrForm(QLineEdit *edit);
    // Port editor: 1025..65535.
    static void setPortForm(QSpinBox *box);
    // Timers in ticks of 31.25 ms, shown in milliseconds with two decimals.
    static constexpr double TickMs = TDevTick::Ms;
    static double tickToMs(quint16 ticks) { return ticks * TickMs; }
    // The shown milliseconds as whole ticks, truncated.
    static quint16 msToTick(double ms) { return quint16(ms / TickMs); }
    static void setTickForm(QDoubleSpinBox *box, double minMs, double maxMs);
    // A count editor: min..max, step 1.
    static void setCountForm(QSpinBox *box, int min, int max);
    // The rich-text heading of a group.

protected:
    quint8 channel;

private:
    QVBoxLayout *layout;
};
