/*
 * Edits the timing settings of a TCP connection, one spin box per entry of the Rows table plus a
 * check box for the adaptive mode. Each entry gives the record offset, range and preset, and its
 * timeout flag decides which kind of box is made and how the value is converted. setCfg, getCfg
 * and setDefault rely on that same flag when they cast a box back to its real type. Together with
 * the fixed zero word, the page writes every word from offset 66 to 84.
 */
#include "controller/ports/WDevRadioNtDmTcp.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

#include "link/TDevTick.h"

namespace {
struct Row
{
    const char *label;   // translatable
    const char *added;
    const char *unit;    // translatable, or empty
    int offset;
    // Selects a QDoubleSpinBox with conversion through setTimerUnits and timerUnits; otherwise a
    // QSpinBox holds the stored number itself.
    bool timeout;        // controller ticks shown in ms
    double min;
    double max;          // integers, or ms for the timeouts
    // In the unit of the box, so milliseconds for a timeout and not the stored number.
    double preset;
};

// In row order; the adaptive box stands after the first row.
const Row Rows[WDevRadioNtDmTcp::Fields] = {
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Таймер запроса на установление соединения"), ", 1..100 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "сек."), 78, false, 1, 100, 5},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Таймаут повторной передачи"), ", 31,25..10000 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "мсек."), 74, true, TDevTick::Ms, 10000, 250},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Количество повторных передач"), ", 1..100", "", 76, false, 1, 100, 10},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Таймаут подтверждения приема"), ", 31,25..1000 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "мсек."), 80, true, TDevTick::Ms, 1000, 62.5},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Интервал"), " KEEPALIVE, 0..1000 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "сек."), 68, false, 0, 1000, 5},
    // Timer and count accept 0, so that a stored 0 round-trips.
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Таймер"), " KEEPALIVE, 1..1000 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "сек."), 70, false, 0, 1000, 1},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Количество"), " KEEPALIVE, 1..100", "", 72, false, 0, 100, 5},
    {QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "Таймаут закрытия соединения"), ", 31,25..1000 ",
     QT_TRANSLATE_NOOP("WDevRadioNtDmTcp", "мсек."), 82, true, TDevTick::Ms, 1000, 500},
};

const int BoxWidth = 60;
}

WDevRadioNtDmTcp::WDevRadioNtDmTcp(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.85, 0.15, &grid);
    for (int i = 0; i < Fields; ++i) {
        const Row &r = Rows[i];
        // The array keeps only the common base type. The casts in the other methods are valid only
        // as long as they test the same flag.
        if (r.timeout) {
            QDoubleSpinBox *b = timerBox(r.min, r.max, BoxWidth);
            // timerBox() is given no parent, so the box is moved into the form here.
            b->setParent(form);
            boxes[i] = b;
        } else {
            auto *b = new QSpinBox(form);
            b->setRange(int(r.min), int(r.max));
            b->setFixedSize(BoxWidth, RowHeight);
            boxes[i] = b;
        }
        const QString unit = *r.unit ? tr(r.unit) : QString();
        addRow(form, tr(r.label) + QString::fromLatin1(r.added) + unit, boxes[i]);
        // Puts the check box in the second row of the form. It has no entry in Rows because it is
        // one bit of the flags word, not a word of its own.
        if (i == ConnTimer) {
            adaptive = new QCheckBox(form);
            adaptive->setFixedSize(20, 20);
            addRow(form, tr("Адаптивный режим таймера повторной передачи"), adaptive);
        }
    }
    form->setFixedHeight(form->sizeHint().height());
    setObjectName(QStringLiteral("TCP"));
    setDefault();
    addWidget(form);
}

// Integer values outside a row's range are clamped by the spin box: a stored 0 in the first row
// shows as 1.
void WDevRadioNtDmTcp::setCfg(const quint8 *rec)
{
    for (int i = 0; i < Fields; ++i) {
        const quint16 v = word(rec, Rows[i].offset);
        if (Rows[i].timeout)
            setTimerUnits(static_cast<QDoubleSpinBox *>(boxes[i]), v);
        else
            static_cast<QSpinBox *>(boxes[i])->setValue(v);
    }
    adaptive->setChecked(word(rec, FlagsOffset) & AdaptiveBit);
}

bool WDevRadioNtDmTcp::getCfg(quint8 *rec)
{
    for (int i = 0; i < Fields; ++i) {
        const quint16 v = Rows[i].timeout ? timerUnits(static_cast<QDoubleSpinBox *>(boxes[i]))
                                          : quint16(static_cast<QSpinBox *>(boxes[i])->value());
        setWord(rec, Rows[i].offset, v);
    }
    // No control shows this word and setCfg does not read it.
    setWord(rec, ZeroOffset, 0);
    // The word becomes 2 or 0, so the other bits are cleared on each store.
    setWord(rec, FlagsOffset, adaptive->isChecked() ? AdaptiveBit : 0);
    return true;
}

void WDevRadioNtDmTcp::setDefault()
{
    for (int i = 0; i < Fields; ++i) {
        // The cast to int in the other branch loses nothing, since the only fractional preset,
        // 62.5, belongs to a timeout.
        if (Rows[i].timeout)
            static_cast<QDoubleSpinBox *>(boxes[i])->setValue(Rows[i].preset);
        else
            static_cast<QSpinBox *>(boxes[i])->setValue(int(Rows[i].preset));
    }
    adaptive->setChecked(true);
}
