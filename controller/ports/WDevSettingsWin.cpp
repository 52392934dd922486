/*
 * Turns the user's choice into a reqClose signal that identifies the window by its title, so the
 * title must be set first.
 */
#include "controller/ports/WDevSettingsWin.h"

WDevSettingsWin::WDevSettingsWin() : QMdiSubWindow(nullptr)
{
    setCursor(Qt::ArrowCursor);
    setContentsMargins(0, 0, 0, 0);
}

void WDevSettingsWin::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WDevSettingsWin::saved()
{
    emit reqClose(windowTitle(), true);
}

void WDevSettingsWin::finishConstruction(int level)
{
    if (level == 0)
        close();
    else
        setAttribute(Qt::WA_DeleteOnClose);
}
