#pragma once

#include "terminal/engine/TTermNetCfg.h"
#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WTermNetCfg: records how it was built and follows the closing protocol.
class WTermNetCfg : public TStandInWindow
{
    Q_OBJECT
public:
    WTermNetCfg(TK526 *main, TTermNetCfg *cfg, quint8 ch, quint8 level);
};
