#pragma once

#include "controller/ports/WDevRadioPage.h"

class QComboBox;
class QSpinBox;

// LT GM page: display brightness, keypad backlight, microphone type and the
// assignment of eight front-panel buttons to IP channels.
class WDevRadioLtGm : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { Buttons = 8, Standard = 8 };
    enum : int { BrightnessOffset = 6, BacklightOffset = 8, ButtonOffset = 10, MicOffset = 26 };

    WDevRadioLtGm(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QSpinBox *brightness() const { return bright; }
    QSpinBox *backlight() const { return back; }
    QComboBox *microphone() const { return mic; }
    QComboBox *button(int k) const { return k >= 0 && k < Buttons ? buttons[k] : nullptr; }

private:
    QSpinBox *levelBox(QWidget *form);

    QSpinBox *bright;
    QSpinBox *back;
    QComboBox *mic;
    QComboBox *buttons[Buttons];
};
