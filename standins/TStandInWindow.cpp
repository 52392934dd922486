/*
 * Puts a class-name label inside an MDI subwindow and reports Quit and Save through reqClose,
 * identified by the window title at that moment, which this constructor leaves unset.
 */
#include "standins/TStandInWindow.h"

#include <QLabel>

TStandInWindow::TStandInWindow(const QString &cls) : QMdiSubWindow(nullptr)
{
    auto *label = new QLabel(cls + QStringLiteral(" (stand-in)"));
    label->setMargin(20);
    setWidget(label);
}

void TStandInWindow::closeIfLevelZero(int level)
{
    if (level == 0)
        close();
}

void TStandInWindow::Quit()
{
    emit reqClose(windowTitle(), false);
}

void TStandInWindow::Save()
{
    emit reqClose(windowTitle(), true);
}
