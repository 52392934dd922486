/*
 * Gives the settings pages a common two-column layout: a page calls makeGrid() once, as it
 * installs the widget's only layout, then addRow() for each control from top to bottom.
 */
#include "terminal/engine/WTermNetCfgPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

WTermNetCfgPage::WTermNetCfgPage(QWidget *parent, int level, quint8 ch)
    : QWidget(parent), level(level), ch(ch)
{
}

// A share of 0.75 gives int(307.5) - 2 = 305 pixels, and 0.25 gives 100.
int WTermNetCfgPage::captionWidth(double share) const
{
    return int(PageWidth * share) - 2;
}

QGridLayout *WTermNetCfgPage::makeGrid(double captionShare)
{
    auto *v = new QVBoxLayout(this);
    v->setAlignment(Qt::AlignTop);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, captionWidth(captionShare));
    grid->setColumnMinimumWidth(1, captionWidth(1.0 - captionShare));
    v->addLayout(grid);
    return grid;
}

void WTermNetCfgPage::addRow(QGridLayout *grid, const QString &caption, QWidget *control)
{
    // Appends below the rows already there.
    const int row = grid->rowCount();
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(label, row, 0, Qt::AlignLeft);
    grid->addWidget(control, row, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(row, RowHeight);
}
