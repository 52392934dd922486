#pragma once

#include <QMdiSubWindow>

// Closing protocol of the settings windows of the ports: "Закрыть" asks the
// main window to close without saving, a successful Save with saving; built
// at level 0 the window writes its defaults and closes at once, and its
// creator deletes it.
class WDevSettingsWin : public QMdiSubWindow
{
    Q_OBJECT
signals:
    void reqClose(QString name, bool saved);

protected slots:
    void Quit();
    virtual void Save() = 0;
    virtual void Default() = 0;

protected:
    WDevSettingsWin();

    // Saved: the main window is asked to close the window.
    void saved();
    // Level 0 closes at once and leaves the window to its creator; any
    // other level makes the window delete itself when closed.
    void finishConstruction(int level);
};
