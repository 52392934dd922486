#pragma once

#include "controller/ports/WDevRadioPage.h"

// LT SM page: the fixed table of the RADIO connector's ten contacts when a
// control terminal is on the port. It has no settings.
class WDevRadioLtSm : public WDevRadioPage
{
    Q_OBJECT
public:
    WDevRadioLtSm(QWidget *parent, int level, int n);

    void setCfg(const quint8 *) override {}
    bool getCfg(quint8 *) override { return true; }
    void setDefault() override {}
};
