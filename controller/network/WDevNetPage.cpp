/*
 * Provides the page layout, editor setup and record access that the settings pages build on. Pages
 * stack their widgets in one vertical layout and reach the record through the word and address
 * helpers, which fix the byte order in one place.
 */
#include "controller/network/WDevNetPage.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "link/ByteOrder.h"
#include "ui/TDialogParts.h"

namespace {
const int PagePartStretch = 4;
const int AddrTextMax = 15;
const char *const AddrMask = "000.000.000.000;";
const int MinPort = 1025;
const int MaxPort = 65535;
} // namespace

WDevNetPage::WDevNetPage(QWidget *parent, quint8 channel) : QWidget(parent), channel(channel)
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    // The size is taken once, at construction, so the parent must already have its final size; the
    // page does not follow later resizing.
    if (parent)
        setFixedSize(parent->size());
}

void WDevNetPage::addWidget(QWidget *w)
{
    layout->addWidget(w, PagePartStretch);
}

void WDevNetPage::addLine()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    addWidget(line);
}

void WDevNetPage::addRow(QWidget *box, const QString &caption, QWidget *value)
{
    // A box without a grid layout gets no row, so callers install the QGridLayout before adding
    // rows.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (grid)
        TDialogParts::addGridRow(grid, caption.isEmpty() ? nullptr : new QLabel(caption, box), {value}, 0);
}

void WDevNetPage::unpackDw(const quint16 *src, quint32 *dst, quint16 length)
{
    // length counts bytes of source, four per value; a remainder is ignored.
    for (int i = 0; i < length / 4; ++i)
        dst[i] = (quint32(src[2 * i]) << 16) | src[2 * i + 1];
}

quint16 WDevNetPage::getWord(const quint8 *record, int offset)
{
    return getLe16(record + offset);
}

void WDevNetPage::putWord(quint8 *record, int offset, quint16 value)
{
    putLe16(record + offset, value);
}

quint32 WDevNetPage::getAddr(const quint8 *record, int offset)
{
    const quint16 words[2] = {getWord(record, offset), getWord(record, offset + 2)};
    quint32 addr = 0;
    unpackDw(words, &addr, 4);
    return addr;
}

void WDevNetPage::putAddr(quint8 *record, int offset, quint32 value)
{
    putWord(record, offset, quint16(value >> 16));
    putWord(record, offset + 2, quint16(value));
}

void WDevNetPage::setAddrForm(QLineEdit *edit)
{
    edit->setMaxLength(AddrTextMax);
    // A 0 in the mask is an optional digit, so groups may be shorter than three digits.
    edit->setInputMask(QLatin1String(AddrMask));
}

void WDevNetPage::setPortForm(QSpinBox *box)
{
    setCountForm(box, MinPort, MaxPort);
}

void WDevNetPage::setTickForm(QDoubleSpinBox *box, double minMs, double maxMs)
{
    box->setDecimals(2);
    // Decimals are set first because setRange rounds the limits to them, and 31.25 needs two.
    box->setRange(minMs, maxMs);
    box->setSingleStep(TickMs);
}

void WDevNetPage::setCountForm(QSpinBox *box, int min, int max)
{
    box->setRange(min, max);
    box->setSingleStep(1);
}
