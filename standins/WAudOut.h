#pragma once

#include "terminal/engine/TAudOutCfg.h"
#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WAudOut: records how it was built and follows the closing protocol.
class WAudOut : public TStandInWindow
{
    Q_OBJECT
public:
    WAudOut(TK526 *main, TAudOutCfg *cfg, quint8 level);
};
