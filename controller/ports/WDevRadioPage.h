#pragma once

#include <QWidget>

#include "link/TDevTick.h"
#include "ui/TDialogParts.h"

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;

// Base of the pages of the radio-port and recorder settings windows. A page
// edits its own bytes of the window's working copy of a record; its object
// name is its tab label.
class WDevRadioPage : public QWidget
{
    Q_OBJECT
public:
    // parent: the window's tab widget; the page takes its size.
    WDevRadioPage(QWidget *parent, int level, int n);

    // Loads the controls from the record (rec points to its start).
    virtual void setCfg(const quint8 *rec) = 0;
    // Stores the controls into the record; false when a value is invalid.
    virtual bool getCfg(quint8 *rec) = 0;
    // Puts the default values into the controls; the record is not touched.
    virtual void setDefault() = 0;

    // The maker of a page class, for the windows' page tables.
    template <class P>
    static WDevRadioPage *make(QWidget *parent, int level, int n)
    {
        return new P(parent, level, n);
    }

    int level() const { return lvl; }
    int port() const { return num; }

    // Selects the entry whose user data equals value, else the first entry.
    static void setComboData(QComboBox *combo, quint16 value);
    // User data of the current entry; ok is false when it is no number.
    static quint16 comboData(const QComboBox *combo, bool *ok = nullptr);

    // Controller timers: counts of 31.25 ms shown in milliseconds.
    static constexpr double TimerStepMs = TDevTick::Ms;
    static QDoubleSpinBox *timerBox(double minMs, double maxMs, int width);
    static void setTimerUnits(QDoubleSpinBox *box, quint16 units);
    static quint16 timerUnits(const QDoubleSpinBox *box);

    // Little-endian 16-bit words of a record.
    static quint16 word(const quint8 *rec, int offset);
    static void setWord(quint8 *rec, int offset, quint16 value);

protected:
    void addWidget(QWidget *w);
    void addLine();
    // Next free row of the container's grid: a left-aligned label (when not
    // empty) in column 0 and the widget (when not null) in column 1, widened
    // to its widest value (TDialogParts::fitValue).
    void addRow(QWidget *container, const QString &label, QWidget *widget);

    // A container as wide as the page with a grid layout whose columns take
    // the given shares of the page width (less 2 pixels each).
    QWidget *makeForm(double labelShare, double controlShare, QGridLayout **grid);
    int share(double fraction) const { return int(width() * fraction) - 2; }
    // A single-line text field of at most maxLength characters, one row high.
    static QLineEdit *textField(QWidget *parent, int maxLength, int width);

    enum : int { RowHeight = TDialogParts::RowHeight };

private:
    int lvl;
    int num;
    QVBoxLayout *box;
};
