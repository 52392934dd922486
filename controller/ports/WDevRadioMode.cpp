/*
 * Edits the four words at the head of a port record: mode, flags, timer and, where the edition has
 * it, the channel mask. The edition table passed to the constructor supplies the combo entries,
 * the "off" code and the layout, so the code here serves different mode lists. setCfg loads the
 * controls and getCfg writes them back to the same offsets. A change in the combo runs setMode,
 * which updates the mask row and emits chgMode with the mode code.
 */
#include "controller/ports/WDevRadioMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

namespace {
const double TimerMaxMs = 5156;
const double DefaultTimerMs = 500;
}

WDevRadioMode::WDevRadioMode(QWidget *parent, int level, int n, const Edition &ed)
    : WDevRadioPage(parent, level, n), off(ed.off), hasMask(ed.mask)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.65, 0.35, &grid);
    grid->setContentsMargins(ed.margins);

    combo = new QComboBox(form);
    for (const Entry &e : ed.entries)
        combo->addItem(e.text, uint(e.mode));
    combo->setFixedSize(share(0.35), RowHeight);
    addRow(form, ed.comboLabel, combo);

    sync = new QCheckBox(form);
    sync->setFixedSize(20, 20);
    addRow(form, tr("Cинхронизации IP каналов") + QLatin1Char(':'), sync);

    timerSpin = timerBox(0, TimerMaxMs, ed.timerWidth);
    timerSpin->setParent(form);
    addRow(form, tr("Таймер синхронизации IP каналов") + QStringLiteral(", 0..5156") + tr("мс") + QLatin1Char(':'),
           timerSpin);

    // Without a mask, maskWidget and the masks array stay null, and the other methods check for
    // that.
    if (hasMask) {
        maskWidget = new QWidget(form);
        auto *g = new QGridLayout(maskWidget);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
        for (int i = 0; i < MaskChannels; ++i) {
            g->addWidget(new QLabel(QString::number(i), maskWidget), 0, i, Qt::AlignCenter);
            masks[i] = new QCheckBox(maskWidget);
            masks[i]->setFixedSize(18, 18);
            g->addWidget(masks[i], 1, i, Qt::AlignCenter);
        }
        addRow(form, tr("Включение по команде РТТ трансляции\nаудио микрофона на IP каналы:"), maskWidget);
    }
    form->setFixedHeight(form->sizeHint().height());

    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WDevRadioMode::setMode);
    setObjectName(tr("Режим"));
    setDefault();
    addWidget(form);
}

uchar WDevRadioMode::mode() const
{
    bool ok;
    const quint16 m = comboData(combo, &ok);
    return ok ? uchar(m) : uchar(5);
}

// Greys the mask for modes 0 and 5. The ticks stay as they are, and getCfg stores them even while
// the row is disabled.
void WDevRadioMode::enableMask(quint16 mode)
{
    if (maskWidget)
        maskWidget->setEnabled(mode != 0 && mode != 5);
}

void WDevRadioMode::setCfg(const quint8 *rec)
{
    setComboData(combo, word(rec, ModeWord));
    sync->setChecked(word(rec, FlagsWord) & 1);
    setTimerUnits(timerSpin, word(rec, TimerWord));
    if (hasMask) {
        const quint16 m = word(rec, MaskWord);
        for (int i = 0; i < MaskChannels; ++i)
            masks[i]->setChecked(m & (1u << i));
        // Called directly because the combo emits no signal when the record holds the mode already
        // selected.
        enableMask(comboData(combo));
    }
}

bool WDevRadioMode::getCfg(quint8 *rec)
{
    // Checked before the first write, so a refusal leaves the record untouched.
    bool ok;
    const quint16 m = comboData(combo, &ok);
    if (!ok)
        return false;
    setWord(rec, ModeWord, m);
    // Writes the whole word, so only bit 0 can be set afterwards.
    setWord(rec, FlagsWord, sync->isChecked() ? 1 : 0);
    setWord(rec, TimerWord, timerUnits(timerSpin));
    if (hasMask) {
        // Bit i stands for channel i: with channels 0 and 3 ticked, the word is 1 | 8 = 9.
        quint16 bits = 0;
        for (int i = 0; i < MaskChannels; ++i)
            if (masks[i]->isChecked())
                bits |= quint16(1u << i);
        setWord(rec, MaskWord, bits);
    }
    return true;
}

void WDevRadioMode::setDefault()
{
    setComboData(combo, off);
    sync->setChecked(true);
    timerSpin->setValue(DefaultTimerMs);
    for (QCheckBox *b : masks)
        if (b)
            b->setChecked(false);
}

// Takes the combo index, not the mode: in the NT list index 4 carries mode 2. With index -1 the
// item data is invalid, so the slot returns without emitting.
void WDevRadioMode::setMode(int n)
{
    bool ok = false;
    const uint m = combo->itemData(n).toUInt(&ok);
    if (!ok)
        return;
    enableMask(quint16(m));
    emit chgMode(uchar(m & 0xFF));
}
