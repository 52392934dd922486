#pragma once

#include "controller/ports/WDevSettingsWin.h"

class QPushButton;
class QTabWidget;
class TK526;

// Frame of the radio-port and recorder settings windows: a tab widget of
// pages over a line and the buttons "Сброс", "Сохранить", "Закрыть".
class WDevPageWindow : public WDevSettingsWin
{
    Q_OBJECT
public:
    QTabWidget *tabs() const { return tab; }
    QPushButton *defaultButton() const { return bDefault; }
    QPushButton *saveButton() const { return bSave; }
    QPushButton *quitButton() const { return bQuit; }

protected:
    enum : int { WindowWidth = 410, WindowHeight = 385 };

    WDevPageWindow(TK526 *main, const QString &icon);

    // Invalid page values: the warning box; nothing is written.
    void warnInvalid();

private:
    QTabWidget *tab;
    QPushButton *bDefault;
    QPushButton *bSave;
    QPushButton *bQuit;
};
