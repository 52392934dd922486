/*
 * Builds a plain labelled widget and turns Quit and Save into one reqClose signal whose flag tells
 * them apart; the sender's current window title serves as the name.
 */
#include "standins/TStandInWidget.h"

#include <QLabel>
#include <QVBoxLayout>

TStandInWidget::TStandInWidget(const QString &cls) : QWidget(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(cls + QStringLiteral(" (stand-in)"));
    label->setMargin(20);
    layout->addWidget(label);
}

// Tests for exactly 0; other levels, negative ones included, leave the widget open.
void TStandInWidget::closeIfLevelZero(int level)
{
    if (level == 0)
        close();
}

void TStandInWidget::Quit()
{
    emit reqClose(windowTitle(), false);
}

void TStandInWidget::Save()
{
    emit reqClose(windowTitle(), true);
}

void TStandInWidget::Conn(bool en)
{
    ++connCalls;
    lastConn = en;
}
