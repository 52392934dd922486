#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// Asks for the controller model of a new controller configuration.
class WDevNew : public QDialog
{
    Q_OBJECT
public:
    explicit WDevNew(QWidget *parent);

    quint16 model = 0;        // the chosen model code, valid after Accepted
    QComboBox *models = nullptr;
    QPushButton *bEnter = nullptr;
    QPushButton *bClose = nullptr;

public slots:
    void Set();
    void Quit();
};
