#pragma once

#include <QDialog>
#include <QList>

#include "app/TServiceCodes.h"

class QLineEdit;
class QPushButton;

// The service dialog: turns a typed service code into a service level.
class WService : public QDialog
{
    Q_OBJECT
public:
    // log hears why an override of the code table was refused.
    explicit WService(QWidget *parent, const TServiceCodes::Log &log = TServiceCodes::Log());

    int level = 0;            // the chosen level, valid after Accepted
    QLineEdit *code = nullptr;
    QPushButton *bEnter = nullptr;
    QPushButton *bClose = nullptr;

public slots:
    void Set();
    void Quit();

private:
    QList<TServiceCodes::Entry> table;
};
