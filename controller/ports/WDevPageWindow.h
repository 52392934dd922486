#pragma once

#include <QMdiSubWindow>

class QPushButton;
class QTabWidget;
class TK526;

// Frame of the radio-port and recorder settings windows: a tab widget of
// pages over a line and the buttons "Сброс", "Сохранить", "Закрыть".
class WDevPageWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    QTabWidget *tabs() const { return tab; }
    QPushButton *defaultButton() const { return bDefault; }
    QPushButton *saveButton() const { return bSave; }
    QPushButton *quitButton() const { return bQuit; }

signals:
    void reqClose(QString name, bool saved);

protected slots:
    void Quit();
    virtual void Save() = 0;
    virtual void Default() = 0;

protected:
    enum : int { WindowWidth = 410, WindowHeight = 385 };

    WDevPageWindow(TK526 *main, const QString &icon);

    // Saved: copies written, the main window asked to close the window.
    void saved();
    // Invalid page values: the warning box; nothing is written.
    void warnInvalid();
    // Level 0 closes at once and leaves the window to its creator; any
    // other level makes the window delete itself when closed.
    void finishConstruction(int level);

private:
    QTabWidget *tab;
    QPushButton *bDefault;
    QPushButton *bSave;
    QPushButton *bQuit;
};
