#pragma once

#include "controller/ports/WDevRadioPage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// NT repeater page: name, operating mode, type, power monitoring, PTT
// release timer and the active level of the CSQ line.
class WDevRadioNtRep : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { NameOffset = 20, FlagsOffset = 52, TimerOffset = 54, CsqOffset = 56 };
    enum : int { FlagLists = 3 };

    WDevRadioNtRep(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QLineEdit *nameEdit() const { return name; }
    // Flag list i edits bit i of the flags word.
    QComboBox *flagList(int i) const { return i >= 0 && i < FlagLists ? flags[i] : nullptr; }
    QSpinBox *pttTimer() const { return timer; }
    QComboBox *csqList() const { return csq; }

private:
    QComboBox *list(QWidget *form, const QString &off, const QString &on);

    QLineEdit *name;
    QComboBox *flags[FlagLists];
    QSpinBox *timer;
    QComboBox *csq;
};
