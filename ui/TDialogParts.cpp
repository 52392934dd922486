/*
 * Shares dialog-building helpers that size each value box to the widest value it can show, so that
 * no number or item is cut. The measuring runs from fitValue() through valueNeed() to comboNeed()
 * or spinNeed(), which ask the widget's own style and font, so a box needs its final font, range
 * and items beforehand. addGridRow() fits each cell as it places it; calling fitValue() with the
 * grid also moves width between columns 0 and 1 and rewraps the captions. fixHeightToWidth()
 * belongs after that, since it reads the width already set.
 */
#include "ui/TDialogParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

namespace {
// A line edit keeps 2 pixels each side of its text and one for the cursor.
const int EditMargins = 2 * 2 + 1;

// What a spin box shows at value, as the toolkit's own spin boxes write it.
QString spinText(const QAbstractSpinBox *spin, double value)
{
    QString text;
    if (auto *d = qobject_cast<const QDoubleSpinBox *>(spin)) {
        text = d->prefix() + d->textFromValue(value) + d->suffix();
    } else if (auto *i = qobject_cast<const QSpinBox *>(spin)) {
        // QSpinBox keeps its own textFromValue() protected, so its text is rebuilt here. Where the
        // locale groups digits, 12000 comes out as "12,000" and is cut back to "12000" unless the
        // box shows separators.
        text = i->locale().toString(int(value));
        if (!i->isGroupSeparatorShown())
            text.remove(i->locale().groupSeparator());
        text = i->prefix() + text + i->suffix();
    }
    return text;
}

QPair<double, double> spinRange(const QAbstractSpinBox *spin)
{
    if (auto *d = qobject_cast<const QDoubleSpinBox *>(spin))
        return {d->minimum(), d->maximum()};
    if (auto *i = qobject_cast<const QSpinBox *>(spin))
        return {double(i->minimum()), double(i->maximum())};
    // Another kind of spin box has no range to read; spinText() gives it an empty text, so
    // spinNeed() then measures just its special value text.
    return {0, 0};
}
} // namespace

void TDialogParts::addLine(QBoxLayout *layout)
{
    // Made without a parent: the widget that the layout is set on takes it over. The same goes for
    // the buttons made below.
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
}

QPushButton *TDialogParts::button(const QString &text, int width)
{
    auto *b = new QPushButton(text);
    b->setFixedSize(width, ButtonH);
    return b;
}

void TDialogParts::addButtons(QBoxLayout *layout, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignCenter);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    layout->addLayout(row);
}

QString TDialogParts::bold(const QString &text)
{
    return QStringLiteral("<b><bold>") + text + QStringLiteral("</b>");
}

int TDialogParts::addGridRow(QGridLayout *grid, QWidget *caption, std::initializer_list<QWidget *> cells,
                             int minHeight, int firstSpan)
{
    // An empty grid counts one row: appended rows are numbered from 1.
    const int row = grid->rowCount();
    if (caption)
        grid->addWidget(caption, row, 0, Qt::AlignLeft);
    int column = 1;
    for (QWidget *cell : cells) {
        // A null cell still uses up its span: with firstSpan 2 the second cell lands in column 3
        // whether or not the first exists.
        const int span = column == 1 ? firstSpan : 1;
        if (cell) {
            grid->addWidget(cell, row, column, 1, span, Qt::AlignLeft);
            // Called without the grid, so the box widens but the column minimums stay as they are.
            fitValue(cell);
        }
        column += span;
    }
    if (minHeight > 0)
        grid->setRowMinimumHeight(row, minHeight);
    return row;
}

void TDialogParts::wrapCaptions(QGridLayout *grid)
{
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // Spacers and nested layouts have no widget, and the cast passes that null on, so they are
        // skipped.
        auto *caption = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
        if (caption && column == 0 && columns == 1 && caption->sizeHint().width() > grid->columnMinimumWidth(0))
            caption->setWordWrap(true);
    }
}

int TDialogParts::comboNeed(QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    // Starting from the size hint keeps an empty combo at its usual width; the loop can only raise
    // it.
    int need = combo->sizeHint().width();
    for (int i = 0; i < combo->count(); ++i) {
        const QSize text(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), combo->fontMetrics().height());
        need = qMax(need, combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, combo).width());
    }
    return need;
}

int TDialogParts::spinNeed(QAbstractSpinBox *spin)
{
    const QFontMetrics fm = spin->fontMetrics();
    const QPair<double, double> range = spinRange(spin);
    int text = fm.horizontalAdvance(spin->specialValueText());
    for (double end : {range.first, range.second})
        text = qMax(text, fm.horizontalAdvance(spinText(spin, end)));
    text += EditMargins;
    // The frame and the arrows around the edit field, at the box's width.
    QStyleOptionSpinBox opt;
    opt.initFrom(spin);
    opt.rect = QRect(QPoint(0, 0), spin->size());
    opt.frame = spin->hasFrame();
    opt.buttonSymbols = spin->buttonSymbols();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
        opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const int field = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin).width();
    // The box's width less its edit field is what frame and arrows take, and the text is added to
    // that: a box 60 wide with a field of 40 and a text of 45 needs 65.
    return text + spin->width() - field;
}

int TDialogParts::valueNeed(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return comboNeed(combo);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        return spinNeed(spin);
    return 0;
}

void TDialogParts::fitValue(QWidget *control, QGridLayout *grid)
{
    // Only a width the window fixed; a layout gives a box its size hint.
    const int need = valueNeed(control);
    // Equal minimum and maximum widths mark a fixed width. Other widgets have a need of 0 and
    // leave here too.
    if (need <= control->width() || control->minimumWidth() != control->maximumWidth())
        return;
    control->setFixedWidth(need);
    if (!grid)
        return;
    // Two pixels beyond the box are kept in column 1. With a need of 90 and column minimums of 100
    // and 80, more is 12 and the columns become 88 and 92, still 180 together.
    const int more = need + 2 - grid->columnMinimumWidth(1);
    if (more > 0) {
        grid->setColumnMinimumWidth(0, grid->columnMinimumWidth(0) - more);
        grid->setColumnMinimumWidth(1, grid->columnMinimumWidth(1) + more);
    }
    wrapCaptions(grid);
}

void TDialogParts::fixHeightToWidth(QWidget *w)
{
    // A height of -1 means the widget's height does not depend on its width, and the size hint
    // decides instead.
    const int h = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : -1;
    w->setFixedHeight(h > 0 ? h : w->sizeHint().height());
}
