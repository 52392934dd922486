#pragma once

#include <QList>
#include <QString>

class QBoxLayout;
class QPushButton;

// The parts the small dialogs of the shell share: the sunken line above the
// buttons and the centred row of fixed-size buttons.
class TDialogParts
{
public:
    enum : int { ButtonW = 75, ButtonH = 23 };

    static void addLine(QBoxLayout *layout);
    // A button of the dialogs' size (75 x 23, or narrower where a window asks).
    static QPushButton *button(const QString &text, int width = ButtonW);
    static void addButtons(QBoxLayout *layout, const QList<QPushButton *> &buttons);
};
