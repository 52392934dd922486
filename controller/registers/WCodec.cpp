/*
 * Turns a table of register numbers, default values and captions into a two-column form of
 * hexadecimal fields. The constructor copies the block, builds the form, applies the table's
 * register numbers to the copy and fills the fields, unless open() returns false. Later fill() and
 * store() move values between the copy and the fields; no live test is involved.
 */
#include "controller/registers/WCodec.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "controller/registers/TCodecWords.h"
#include "controller/registers/TRegHex.h"

namespace {
const int Digits = 2;
const int FirstField = 2;   // words 0 and 1 have no field
const int Rows = 9;

struct Word
{
    quint8 reg;
    quint8 value;
    const char *field;
    const char *caption;
};

// Entry k describes word k, so the order is that of the block and not of the register numbers:
// word 3 is register 0x65 and word 9 register 0x03. Entries 0 and 1 have null names, so
// buildForm() must start at FirstField.
const Word Table[WCodec::Words] = {
    {0x00, 0x00, nullptr, nullptr},  {0x01, 0x80, nullptr, nullptr},   {0x02, 0x00, "Rate", "Rate"},
    {0x65, 0x00, "Clk", "Clk"},      {0x66, 0x00, "Div", "Div"},       {0x04, 0x20, "Pll_J", "PLL J"},
    {0x05, 0x1E, "Pll_HD", "PLL HD"}, {0x06, 0x00, "Pll_LD", "PLL LD"}, {0x0B, 0x01, "Pll_R", "PLL R"},
    {0x03, 0x91, "Pll", "PLL"},      {0x07, 0x0A, "Path", "Path"},     {0x08, 0xC0, "SrlA", "Srl A"},
    {0x09, 0x40, "SrlB", "Srl B"},   {0x0C, 0xD0, "Flt", "Flt"},       {0x25, 0xC0, "Pwr1", "Power 1"},
    {0x26, 0x16, "Pwr2", "Power 2"}, {0x28, 0x80, "Pwr3", "Power 3"},  {0x2A, 0x4A, "Pwr4", "Power 4"},
    {0x2B, 0x00, "DacL", "DAC L"},   {0x2C, 0x00, "DacR", "DAC R"}};
} // namespace

WCodec::WCodec(quint8 *block, int level)
    : WRegEditor(QStringLiteral("CodecClass"), QStringLiteral("Codec"), TRegFrame::Test::None, QString(), nullptr,
                 block, copy, int(sizeof copy))
{
    std::memcpy(copy, block, sizeof copy);
    // The fields must exist before Default() or fill() can run.
    buildForm();
    quint8 regs[Words];
    for (int k = 0; k < Words; ++k)
        regs[k] = Table[k].reg;
    TCodecWords::forceRegs(copy, Words, regs);
    if (!open(level))
        return;
    fill();
}

quint8 WCodec::registerOf(int word)
{
    // A word out of range gives 0, which is also the register of word 0, so the result alone does
    // not tell the two apart.
    return word >= 0 && word < Words ? Table[word].reg : 0;
}

quint8 WCodec::defaultOf(int word)
{
    return word >= 0 && word < Words ? Table[word].value : 0;
}

void WCodec::buildForm()
{
    auto *grid = new QGridLayout;
    auto *heading = new QLabel(tr("Регистры инициализации аудио кодека"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    grid->addWidget(heading, 0, 0, 1, 7);
    for (int i = 0; i < Fields; ++i) {
        const Word &t = Table[FirstField + i];
        // Field 10 lands in row 1 + 10 % 9 = 2 of the right-hand half, which starts at column 4.
        const int row = 1 + i % Rows;
        const int col = i < Rows ? 0 : 4;
        field[i] = TRegHex::field(QString::fromLatin1(t.field), Digits);
        grid->addWidget(new QLabel(QString::fromLatin1(t.caption)), row, col);
        grid->addWidget(new QLabel(QStringLiteral("0x")), row, col + 1, Qt::AlignRight);
        grid->addWidget(field[i], row, col + 2);
    }
    // Column 3 stays empty and separates the two halves.
    grid->setColumnMinimumWidth(3, 40);
    frame.body->addLayout(grid);
    frame.body->addStretch();
    // Left column, right column, then the buttons.
    QWidget *prev = field[0];
    // setTabOrder() needs both widgets in the same window, so the grid has to be in the form's
    // layout by now.
    for (int i = 1; i < Fields; ++i) {
        setTabOrder(prev, field[i]);
        prev = field[i];
    }
    for (QWidget *b : {frame.bReset, frame.bSave, frame.bClose}) {
        setTabOrder(prev, b);
        prev = b;
    }
}

void WCodec::fill()
{
    for (int i = 0; i < Fields; ++i)
        field[i]->setText(TRegHex::show(TCodecWords::value(copy[FirstField + i]), Digits));
}

void WCodec::store()
{
    // The typed values are ORed in below, so the old ones have to go first; the mask of 0xFF there
    // keeps a value out of the upper byte.
    TCodecWords::clearValues(copy, Words);
    for (int i = 0; i < Fields; ++i)
        copy[FirstField + i] |= TRegHex::read(field[i]->text()) & 0xFF;
}

void WCodec::Default()
{
    quint8 values[Words];
    // Takes in words 0 and 1 too, which the form does not show.
    for (int k = 0; k < Words; ++k)
        values[k] = Table[k].value;
    TCodecWords::setValues(copy, Words, values);
    fill();
}

