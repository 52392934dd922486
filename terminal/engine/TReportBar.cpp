/*
 * Builds a fixed-size strip: a sunken line above a row of three equal buttons, the first
 * checkable. The widgets are children of bar, itself a child of parent, so Qt deletes them
 * together.
 */
#include "terminal/engine/TReportBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int ButtonW = 75;
const int ButtonH = 23;
const int ButtonSpace = 72;
} // namespace

TReportBar::TReportBar(QWidget *parent, const QString &runText, const QString &resetText,
                       const QString &quitText)
{
    bar = new QWidget(parent);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(bar);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    barLayout->addWidget(line);
    // Created without a parent; addLayout() below gives it to barLayout.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(ButtonSpace);
    run = new QPushButton(runText, bar);
    run->setCheckable(true);
    reset = new QPushButton(resetText, bar);
    quit = new QPushButton(quitText, bar);
    for (QPushButton *b : {run, reset, quit}) {
        b->setFixedSize(ButtonW, ButtonH);
        row->addWidget(b);
    }
    row->addSpacing(ButtonSpace);
    barLayout->addLayout(row);
    bar->setContentsMargins(0, 0, 0, 0);
    // Taken last, because the hint depends on the contents and margins set above.
    bar->setFixedSize(bar->sizeHint());
}
