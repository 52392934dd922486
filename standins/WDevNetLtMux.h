#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNetLtMux: records how it was built and follows the closing protocol.
class WDevNetLtMux : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNetLtMux(TK526 *main, quint16 *table, int level);
};
