/*
 * Shows one check box per signal condition for each of two radios and packs them into one 16-bit
 * word per radio. The index of a condition is also its bit number and its column in boxes, so the
 * table, the loading and the storing must stay in step. A condition the edition lacks leaves a
 * null box, which the methods here have to skip.
 */
#include "controller/ports/WDevRecoderCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/TDialogParts.h"

namespace {
struct Condition
{
    const char *text;   // translatable
    const char *suffix;
};
// Order matters: entry b describes bit b of the radio's word. The texts are only marked for
// translation here and are translated by tr() in the constructor; the suffixes stay as they are.
const Condition Conditions[WDevRecoderCtrl::Bits] = {
    {QT_TRANSLATE_NOOP("WDevRecoderCtrl", "Сигнал микрофона, управление по"), " PTT"},
    {QT_TRANSLATE_NOOP("WDevRecoderCtrl", "Сигнал микрофона, управление по индикатору"), " TX"},
    {QT_TRANSLATE_NOOP("WDevRecoderCtrl", "Сигнал приемника, управление по"), " CSQ"},
    {QT_TRANSLATE_NOOP("WDevRecoderCtrl", "Сигнал приемника, управление по индикатору"), " RX"},
};
const int CsqBit = 2;
}

WDevRecoderCtrl::WDevRecoderCtrl(QWidget *parent, int level, int n, bool csq) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.8, 0.2, &grid);
    form->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int r = 0; r < Radios; ++r) {
        auto *heading = new QLabel(
            TDialogParts::bold(tr("Радио") + QStringLiteral(" %1, ").arg(r + 1) + tr("управление сигналами")), form);
        // Headings are placed by hand and the boxes by addRow, which finds its own row, so row has
        // to advance once for each of them. The second heading lands in row 5 with the CSQ box and
        // in row 4 without it.
        grid->addWidget(heading, row, 0, 1, 2, Qt::AlignCenter);
        grid->setRowMinimumHeight(row, RowHeight);
        ++row;
        for (int b = 0; b < Bits; ++b) {
            if (b == CsqBit && !csq)
                continue;
            boxes[r][b] = new QCheckBox(form);
            boxes[r][b]->setFixedSize(20, 20);
            addRow(form, tr(Conditions[b].text) + QLatin1String(Conditions[b].suffix), boxes[r][b]);
            ++row;
        }
    }
    form->setFixedHeight(form->sizeHint().height());
    setDefault();
    setObjectName(tr("Управление"));
    addWidget(form);
}

QCheckBox *WDevRecoderCtrl::box(int r, int b) const
{
    return r >= 0 && r < Radios && b >= 0 && b < Bits ? boxes[r][b] : nullptr;
}

void WDevRecoderCtrl::setCfg(const quint8 *rec)
{
    // The words lie at byte offsets 0 and 2, and the four flags fit in the low byte.
    for (int r = 0; r < Radios; ++r)
        for (int b = 0; b < Bits; ++b)
            if (boxes[r][b])
                boxes[r][b]->setChecked(rec[2 * r] & (1u << b));
}

bool WDevRecoderCtrl::getCfg(quint8 *rec)
{
    for (int r = 0; r < Radios; ++r) {
        quint16 w = 0;
        for (int b = 0; b < Bits; ++b)
            if (boxes[r][b] && boxes[r][b]->isChecked())
                w |= quint16(1u << b);
        // The word is rebuilt from zero: boxes 0 and 3 checked give 0x0009. Bits without a box,
        // bit 2 included when csq is false, are cleared on saving.
        setWord(rec, 2 * r, w);
    }
    return true;
}

void WDevRecoderCtrl::setDefault()
{
    for (auto &radio : boxes)
        for (QCheckBox *b : radio)
            if (b)
                b->setChecked(false);
}
