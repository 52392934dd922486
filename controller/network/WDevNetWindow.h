#pragma once

#include <QMdiSubWindow>

class QPushButton;
class QVBoxLayout;

// The frame the network settings windows share: arrow cursor, icon, first
// size 410 x 385, the body's layout over a sunken line and the buttons
// "Сброс", "Сохранить", "Закрыть", and the closing protocol: Quit and Save
// report to the main window through reqClose.
class WDevNetWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { ButtonDefault, ButtonSave, ButtonQuit };

    QPushButton *button(int i) const { return i >= 0 && i < 3 ? buttons[i] : nullptr; }

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    virtual void Save() = 0;
    virtual void Default() = 0;

protected:
    explicit WDevNetWindow(const QString &icon);

    // The layout the window fills before finishFrame.
    QVBoxLayout *bodyLayout() const { return body; }
    // The line and the buttons below the body; connects the buttons.
    void finishFrame();
    // Level 0 has written the defaults: close, and stay for the caller to
    // delete. Otherwise the window deletes itself when closed. True at level 0.
    bool closeIfLevelZero(int level);

private:
    QVBoxLayout *body;
    QPushButton *buttons[3];
};
