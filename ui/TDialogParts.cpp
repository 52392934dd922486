#include "ui/TDialogParts.h"

#include <QBoxLayout>
#include <QFrame>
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
