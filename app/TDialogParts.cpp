/*
 * Builds the widgets without a parent; they get one when the layout they join is set on a dialog.
 */
#include "app/TDialogParts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

namespace {
const int ButtonW = 75;
const int ButtonH = 23;
} // namespace

void TDialogParts::addLine(QBoxLayout *layout)
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
}

// The caller must put the button in a layout or delete it.
QPushButton *TDialogParts::button(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setFixedSize(ButtonW, ButtonH);
    return b;
}

void TDialogParts::addButtons(QBoxLayout *layout, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignCenter);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    // The outer layout takes ownership of the row.
    layout->addLayout(row);
}
