#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNtRecoder: records how it was built and follows the closing protocol.
class WDevNtRecoder : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level);
};
