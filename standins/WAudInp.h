#pragma once

#include "terminal/engine/TAudInpCfg.h"
#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WAudInp: records how it was built and follows the closing protocol.
class WAudInp : public TStandInWindow
{
    Q_OBJECT
public:
    WAudInp(TK526 *main, TAudInpCfg *cfg, quint8 level);
};
