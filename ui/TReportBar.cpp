/*
 * Builds the bar once, in the constructor, and leaves plain pointers to its parts. The widgets
 * live in parent's Qt object tree, so they outlast this struct.
 */
#include "ui/TReportBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"

namespace {
const int ButtonSpace = 72;
} // namespace

TReportBar::TReportBar(QWidget *parent, const QString &runText, const QString &resetText,
                       const QString &quitText)
{
    bar = new QWidget(parent);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    TDialogParts::addLine(barLayout);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(ButtonSpace);
    run = TDialogParts::button(runText);
    run->setCheckable(true);
    reset = TDialogParts::button(resetText);
    quit = TDialogParts::button(quitText);
    for (QPushButton *b : {run, reset, quit})
        row->addWidget(b);
    row->addSpacing(ButtonSpace);
    // Until row joins bar's layout it has no widget to give the buttons as their parent.
    barLayout->addLayout(row);
    bar->setContentsMargins(0, 0, 0, 0);
    // Taken last, since the hint depends on the line, buttons and spacing already added.
    bar->setFixedSize(bar->sizeHint());
}
