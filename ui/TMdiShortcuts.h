#pragma once

#include <QObject>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Each sub-window's system menu carries the toolkit's keys (Close's among
// them), active while the main window is: a key that one of the owner's
// own actions has is taken off the sub-window as it is added or, when the
// area made it around a plain widget, as it is polished; the owner's action
// keeps it instead of an ambiguous shortcut.
class TMdiShortcuts : public QObject
{
    Q_OBJECT
public:
    // A child of mdi; owner's direct child actions keep their keys.
    TMdiShortcuts(QMdiArea *mdi, QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void release(QMdiSubWindow *sub) const;

    QWidget *viewport;   // compared only: the area may be going
    QWidget *owner;
};
