/*
 * Builds the front-panel page and moves its values between controls and record. The grid has rows
 * for two levels, the microphone and the headings, then one row per button with its name in each
 * of three model groups and a channel box. setCfg reads and getCfg writes the same words, within
 * bytes 6 to 27 of the record, and the rest is left alone. The constructor ends with the defaults,
 * so the controls hold defined values before a record is loaded.
 */
#include "controller/ports/WDevRadioLtGm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "ui/TDialogParts.h"

namespace {
const int LevelMax = 100;
const int DefaultBrightness = 64;
const int DefaultBacklight = 50;
// The first four buttons default to IP channels 1 to 4, stored as 0 to 3; 8 is Standard.
const quint16 DefaultButtons[WDevRadioLtGm::Buttons] = {0, 1, 2, 3, 8, 8, 8, 8};

const char *const Groups[3] = {"GM140/340", "GM160/360", "GM380/1280"};
// Button names per model group (rich text); "-" where the group has none.
const char *const Names[WDevRadioLtGm::Buttons][3] = {
    {"<b><bold>P1</b>", "<b><bold>P1</b>", "<b><bold>P1</b>"},
    {"<b><bold>P2</b>", "<b><bold>P2</b>", "<b><bold>P2</b>"},
    {"<b><bold>1</b>", "<b><bold>P3</b>", "<b><bold>P3</b>"},
    {"<b><bold>2</b>", "<b><bold>P4</b>", "<b><bold>P4</b>"},
    {"<b><bold>3</b>", "<b><bold>&times;</b>", "<b><bold>&times;</b>"},
    {"<b><bold>4</b>", "<b><bold>&lt;</b>", "<b><bold>&lt;</b>"},
    {"<b><bold>-</b>", "<b><bold>&radic;</b>", "<b><bold>&radic;</b>"},
    {"<b><bold>-</b>", "<b><bold>&gt;</b>", "<b><bold>&gt;</b>"},
};

QLabel *centred(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}

WDevRadioLtGm::WDevRadioLtGm(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    auto *form = new QWidget(this);
    form->setFixedWidth(width());
    auto *grid = new QGridLayout(form);
    // Thirteen rows: no vertical spacing, or the last button falls under the page's edge.
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(2, 2, 2, 2);
    const int valueWidth = share(0.35);

    bright = levelBox(form);
    grid->addWidget(new QLabel(tr("Уровень яркости дисплея") + QStringLiteral(", 0..100"), form), 0, 0, 1, 3);
    grid->addWidget(bright, 0, 3);
    back = levelBox(form);
    grid->addWidget(new QLabel(tr("Уровень подсветки клавиатуры") + QStringLiteral(", 0..100"), form), 1, 0, 1, 3);
    grid->addWidget(back, 1, 3);
    mic = new QComboBox(form);
    mic->addItem(tr("Стандартный"), 0u);
    mic->addItem(tr("Телефоннная трубка"), 1u);
    // The box grows beyond its share of the width when its longest text needs more.
    mic->setFixedSize(qMax(valueWidth, TDialogParts::comboNeed(mic)), RowHeight);
    grid->addWidget(new QLabel(tr("Тип подключаемого микрофона"), form), 2, 0, 1, 3);
    // Wider than the button boxes: it reaches into the column beside them.
    grid->addWidget(mic, 2, 2, 1, 3, Qt::AlignRight);
    grid->addWidget(centred(TDialogParts::bold(tr("Назначение кнопок панели для управления IP каналами")), form),
                    3, 0, 1, 5);
    for (int c = 0; c < 3; ++c)
        grid->addWidget(centred(QLatin1String(Groups[c]), form), 4, c);
    // Columns 0 to 2 carry the names by model group and columns 3 and 4 the box; the last button,
    // k = 7, lands in row 12.
    for (int k = 0; k < Buttons; ++k) {
        for (int c = 0; c < 3; ++c)
            grid->addWidget(centred(QLatin1String(Names[k][c]), form), 5 + k, c);
        auto *b = new QComboBox(form);
        // Item data is the stored value: 8 for Standard, otherwise the channel counted from 0, so
        // the item for channel 3 stores 2.
        b->addItem(tr("Стандартно"), uint(Standard));
        for (uint ch = 0; ch < 8; ++ch)
            b->addItem(tr("Р/ст") + QStringLiteral(" (IP ") + tr("канал") + QStringLiteral(" %1)").arg(ch + 1), ch);
        b->setFixedSize(valueWidth, RowHeight);
        grid->addWidget(b, 5 + k, 3, 1, 2);
        buttons[k] = b;
    }
    // Has to follow the last addWidget, since rowCount covers only the rows the grid has by then.
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowMinimumHeight(r, RowHeight);
    form->setFixedHeight(form->sizeHint().height());
    setDefault();
    setObjectName(tr("Параметры"));
    addWidget(form);
}

QSpinBox *WDevRadioLtGm::levelBox(QWidget *form)
{
    auto *b = new QSpinBox(form);
    b->setRange(0, LevelMax);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setFixedHeight(RowHeight);
    return b;
}

void WDevRadioLtGm::setCfg(const quint8 *rec)
{
    // A stored level above 100 is shown as 100, and getCfg then writes 100 back.
    bright->setValue(qMin(int(word(rec, BrightnessOffset)), LevelMax));
    back->setValue(qMin(int(word(rec, BacklightOffset)), LevelMax));
    setComboData(mic, rec[MicOffset] & 1);
    for (int k = 0; k < Buttons; ++k)
        setComboData(buttons[k], word(rec, ButtonOffset + 2 * k));
}

// The spin boxes keep to 0..100 and the combos offer only listed values, so there is nothing to
// reject and the result is always true.
bool WDevRadioLtGm::getCfg(quint8 *rec)
{
    setWord(rec, BrightnessOffset, quint16(bright->value()));
    setWord(rec, BacklightOffset, quint16(back->value()));
    setWord(rec, MicOffset, comboData(mic) & 1);
    // The last button goes to offset 24, directly before the microphone word at 26.
    for (int k = 0; k < Buttons; ++k)
        setWord(rec, ButtonOffset + 2 * k, comboData(buttons[k]));
    return true;
}

void WDevRadioLtGm::setDefault()
{
    bright->setValue(DefaultBrightness);
    back->setValue(DefaultBacklight);
    setComboData(mic, 0);
    for (int k = 0; k < Buttons; ++k)
        setComboData(buttons[k], DefaultButtons[k]);
}
