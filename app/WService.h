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
    explicit WService(QWidget *parent);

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
