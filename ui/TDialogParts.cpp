#include "ui/TDialogParts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

void TDialogParts::addLine(QBoxLayout *layout)
{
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
        const int span = column == 1 ? firstSpan : 1;
        if (cell)
            grid->addWidget(cell, row, column, 1, span, Qt::AlignLeft);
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
        auto *caption = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
        if (caption && column == 0 && columns == 1 && caption->sizeHint().width() > grid->columnMinimumWidth(0))
            caption->setWordWrap(true);
    }
}

void TDialogParts::fixHeightToWidth(QWidget *w)
{
    const int h = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : -1;
    w->setFixedHeight(h > 0 ? h : w->sizeHint().height());
}
