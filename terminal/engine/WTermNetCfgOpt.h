#pragma once

#include "terminal/engine/WTermNetCfgPage.h"

class QSpinBox;

// Page "Опции": the RTCP report period of each service.
class WTermNetCfgOpt : public WTermNetCfgPage
{
    Q_OBJECT
public:
    WTermNetCfgOpt(QWidget *parent, int level, quint8 ch);

    void setCfg(const TTermNetCfg *cfg) override;
    bool getCfg(TTermNetCfg *cfg) override;
    void setDefault() override;

    QSpinBox *timer(int s) const { return timers[s]; }

private:
    QSpinBox *timers[5];
};
