#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNetNtMux: records how it was built and follows the closing protocol.
class WDevNetNtMux : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNetNtMux(TK526 *main, quint8 *table, int level);
};
