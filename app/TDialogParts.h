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
    static void addLine(QBoxLayout *layout);
    // A button of the dialogs' size (75 x 23).
    static QPushButton *button(const QString &text);
    static void addButtons(QBoxLayout *layout, const QList<QPushButton *> &buttons);
};
