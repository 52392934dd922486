/*
 * Gives settings pages their layout helpers and the conversions between controls and record
 * values. A page stacks its blocks from the top in one vertical box: makeForm creates a two-column
 * grid, addRow fills it and addWidget places the finished form. The conversions are static and
 * keep no state; loading and saving go through matching pairs, so both directions use the same
 * units and byte order.
 */
#include "controller/ports/WDevRadioPage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "link/ByteOrder.h"

WDevRadioPage::WDevRadioPage(QWidget *parent, int level, int n) : QWidget(parent), lvl(level), num(n)
{
    // Comes before any form is built: share(), makeForm() and addLine() take their sizes from
    // width().
    if (parent)
        setFixedSize(parent->size());
    setContentsMargins(0, 0, 0, 0);
    box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setAlignment(Qt::AlignTop);
}

void WDevRadioPage::setComboData(QComboBox *combo, quint16 value)
{
    // A value missing from the list selects the first entry, so storing the page afterwards
    // replaces it with that entry's data.
    const int i = combo->findData(QVariant(uint(value)));
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

quint16 WDevRadioPage::comboData(const QComboBox *combo, bool *ok)
{
    bool good = false;
    const uint v = combo->currentData().toUInt(&good);
    if (ok)
        *ok = good;
    return good ? quint16(v) : 0;
}

QDoubleSpinBox *WDevRadioPage::timerBox(double minMs, double maxMs, int width)
{
    auto *b = new QDoubleSpinBox;
    b->setDecimals(2);
    b->setRange(minMs, maxMs);
    b->setSingleStep(TimerStepMs);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setFixedSize(width, RowHeight);
    return b;
}

void WDevRadioPage::setTimerUnits(QDoubleSpinBox *box, quint16 units)
{
    box->setValue(units * TimerStepMs);
}

quint16 WDevRadioPage::timerUnits(const QDoubleSpinBox *box)
{
    // Rounds down to whole steps: 100 ms is 3.2 steps, stored as 3 and shown as 93.75 next time.
    // Multiples of 31.25 need no more than two decimals, so a loaded count within the box's range
    // comes back unchanged.
    return quint16(std::trunc(box->value() / TimerStepMs));
}

quint16 WDevRadioPage::word(const quint8 *rec, int offset)
{
    return getLe16(rec + offset);
}

void WDevRadioPage::setWord(quint8 *rec, int offset, quint16 value)
{
    putLe16(rec + offset, value);
}

void WDevRadioPage::addWidget(QWidget *w)
{
    box->addWidget(w, 4);
}

void WDevRadioPage::addLine()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(width() - 10, 2);
    box->addWidget(line);
}

void WDevRadioPage::addRow(QWidget *container, const QString &label, QWidget *widget)
{
    auto *grid = qobject_cast<QGridLayout *>(container->layout());
    if (!grid)
        return;
    // rowCount() is at least 1 on an empty grid: count the rows in use.
    int row = 0;
    // The next row is the lowest bottom edge among the items, spans included: items in rows 0 to 4
    // give 5. A call with neither label nor widget adds no item, so the next call gets the same
    // row.
    for (int i = 0; i < grid->count(); ++i) {
        int r, c, rs, cs;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        row = qMax(row, r + rs);
    }
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, container);
        // A label longer than its column takes a second line, not the control's room.
        if (l->sizeHint().width() > grid->columnMinimumWidth(0))
            l->setWordWrap(true);
        grid->addWidget(l, row, 0, Qt::AlignLeft);
    }
    if (widget)
        grid->addWidget(widget, row, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(row, RowHeight);
    if (widget)
        TDialogParts::fitValue(widget, grid);
}

QWidget *WDevRadioPage::makeForm(double labelShare, double controlShare, QGridLayout **grid)
{
    auto *c = new QWidget(this);
    c->setFixedWidth(width());
    auto *g = new QGridLayout(c);
    g->setSpacing(2);
    g->setContentsMargins(2, 2, 2, 2);
    // On a page 400 wide, shares of 0.8 and 0.2 give minimum widths of 318 and 78.
    g->setColumnMinimumWidth(0, share(labelShare));
    g->setColumnMinimumWidth(1, share(controlShare));
    *grid = g;
    return c;
}

QLineEdit *WDevRadioPage::textField(QWidget *parent, int maxLength, int width)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    e->setFixedSize(width, RowHeight);
    return e;
}
