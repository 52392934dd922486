#pragma once

#include "controller/ports/WDevRadioPage.h"

class QLineEdit;

// NT audio-transit page: the name of the audio port; every store also
// writes the fixed model number.
class WDevRadioNtAud : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { NameOffset = 20 };

    WDevRadioNtAud(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QLineEdit *nameEdit() const { return name; }

private:
    QLineEdit *name;
};
