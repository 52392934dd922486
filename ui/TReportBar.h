#pragma once

class QPushButton;
class QString;
class QWidget;

// The bar under the pages of a report window: a sunken line over the
// run (checkable), reset and close buttons, fixed to its size.
struct TReportBar
{
    TReportBar(QWidget *parent, const QString &runText, const QString &resetText, const QString &quitText);

    QWidget *bar = nullptr;
    QPushButton *run = nullptr;
    QPushButton *reset = nullptr;
    QPushButton *quit = nullptr;
};
