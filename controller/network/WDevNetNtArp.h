#pragma once

#include "controller/network/WDevNetWindow.h"

class QSpinBox;

// The NT controller's ARP address hold time, 1..65535 s: one word at image
// offset 2128. Only Save (and level 0, which writes the default 120 and
// closes unseen) writes the image.
class WDevNetNtArp : public WDevNetWindow
{
    Q_OBJECT
public:
    enum : int { DefaultHoldTime = 120 };

    WDevNetNtArp(QWidget *parent, quint8 *word, int level);

    QSpinBox *holdTime() const { return editor; }

public slots:
    void Save() override;
    void Default() override;

private:
    quint8 *word;
    QSpinBox *editor;
};
