#pragma once

#include "controller/ports/WDevRadioPage.h"

class QLabel;
class QLineEdit;
class QSpinBox;

// NT GM page: the radio's model number (decoded on the fly) and its RX level.
class WDevRadioNtGm : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { LevelOffset = 8, NumberOffset = 10, NumberWords = 6, CodeOffset = 22 };

    WDevRadioNtGm(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QLineEdit *modelEdit() const { return number; }
    QLabel *modelLabel() const { return label; }
    QSpinBox *rxLevel() const { return rx; }

private slots:
    void chgModel(QString s);

private:
    QLineEdit *number;
    QLabel *label;
    QSpinBox *rx;
};
