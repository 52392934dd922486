#pragma once

#include <QList>
#include <QString>
#include <QTabWidget>
#include <initializer_list>

#include "ui/TLevels.h"

class QAbstractSpinBox;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QPushButton;
class QWidget;

// The parts the small dialogs of the shell share: the sunken line above the
// buttons and the centred row of fixed-size buttons.
class TDialogParts
{
public:
    enum : int { ButtonW = 75, ButtonH = 23, RowHeight = 20 };   // RowHeight: a form or report row

    static void addLine(QBoxLayout *layout);
    // A button of the dialogs' size (75 x 23, or narrower where a window asks).
    static QPushButton *button(const QString &text, int width = ButtonW);
    static void addButtons(QBoxLayout *layout, const QList<QPushButton *> &buttons);
    // A row of a grid, at its row count: the caption (when given) in column 0,
    // then the cells from column 1 on, left aligned (a null cell leaves its
    // column empty; the first spans firstSpan columns; a value narrower
    // than its widest value widens to it), the row at least
    // minHeight high (0: no minimum). Returns the row.
    static int addGridRow(QGridLayout *grid, QWidget *caption, std::initializer_list<QWidget *> cells,
                          int minHeight, int firstSpan = 1);
    // A heading: the text as bold rich text, "<b><bold>" text "</b>".
    static QString bold(const QString &text);
    // Every one-column caption in column 0 of grid wider than that column's
    // minimum width wraps instead of being cut.
    static void wrapCaptions(QGridLayout *grid);
    // Width that shows control's widest value whole at its font: a combo
    // box's longest item, as the style sizes the box; a spin box's longer
    // range end with its decimals, in its edit field. 0 for other widgets.
    static int valueNeed(QWidget *control);
    static int comboNeed(QComboBox *combo);
    static int spinNeed(QAbstractSpinBox *spin);
    // A combo or spin box narrower than its widest value widens to it; when
    // it stands in column 1 of grid, the column takes the pixels from
    // column 0, whose captions then wrap instead of being cut.
    static void fitValue(QWidget *control, QGridLayout *grid = nullptr);
    // Fixes w's height to what its layout needs at w's width: a wrapped
    // caption counts its lines at the width it gets, not at its size hint's.
    static void fixHeightToWidth(QWidget *w);
    // A settings window's pages (up to the first null) as tabs: the first
    // always, the others where the level unlocks the network pages; else
    // hidden, they still load and save.
    template <class Page> static void addPages(QTabWidget *tabs, Page *const *pages, int count, int level)
    {
        const bool all = TLevels::unlocks(level, TLevelFeature::NetPages);
        for (int i = 0; i < count && pages[i]; ++i) {
            if (i == 0 || all)
                tabs->addTab(pages[i], pages[i]->objectName());
            else
                pages[i]->hide();
        }
    }
};
