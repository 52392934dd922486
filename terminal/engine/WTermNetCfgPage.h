#pragma once

#include <QWidget>

#include "terminal/engine/TTermNetCfg.h"
#include "ui/TDialogParts.h"

class QGridLayout;

// Base of the pages of the terminal channel settings window.
class WTermNetCfgPage : public QWidget
{
    Q_OBJECT
public:
    WTermNetCfgPage(QWidget *parent, int level, quint8 ch);

    // Loads the controls from the record.
    virtual void setCfg(const TTermNetCfg *cfg) = 0;
    // Stores the controls into the record; false when a value is invalid.
    virtual bool getCfg(TTermNetCfg *cfg) = 0;
    // Puts the default values into the controls (the record is not touched).
    virtual void setDefault() = 0;

protected:
    // The page's one grid under a top-aligned vertical layout; the caption
    // column takes captionShare of pageWidth, the control column the rest.
    QGridLayout *makeGrid(double captionShare);
    // One row: a left-aligned caption label and its control.
    void addRow(QGridLayout *grid, const QString &caption, QWidget *control);
    int captionWidth(double share) const;

    enum : int { PageWidth = 410, RowHeight = TDialogParts::RowHeight };

    int level;
    quint8 ch;
};
