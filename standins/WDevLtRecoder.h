#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevLtRecoder: records how it was built and follows the closing protocol.
class WDevLtRecoder : public TStandInWindow
{
    Q_OBJECT
public:
    WDevLtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level);
};
