#pragma once

#include "controller/ports/WDevRadioPage.h"

class QComboBox;
class QLineEdit;
class QSignalMapper;

// NT SM page: names of the radio's four channels and the function and logic
// levels of three contacts of the port's connector (RADIO on port 0,
// ACCESSORY on port 1).
class WDevRadioNtSm : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { Channels = 4, Rows = 3 };
    enum : int { ContactOffset = 20, NameOffset = 26, NameStride = 32 };
    enum : quint8 { PttFunction = 1 };

    WDevRadioNtSm(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QLineEdit *nameEdit(int k) const { return k >= 0 && k < Channels ? names[k] : nullptr; }
    QComboBox *function(int r) const { return r >= 0 && r < Rows ? functions[r] : nullptr; }
    QComboBox *levelList(int r) const { return r >= 0 && r < Rows ? levels[r] : nullptr; }
    // The contact row of the PTT output on this port.
    int pttRow() const;

private slots:
    void enLvl(int row);

private:
    QLineEdit *names[Channels];
    QComboBox *functions[Rows];
    QComboBox *levels[Rows];
    QSignalMapper *mapper;
};
