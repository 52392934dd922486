#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevRadioNt: records how it was built and follows the closing protocol.
class WDevRadioNt : public TStandInWindow
{
    Q_OBJECT
public:
    WDevRadioNt(TK526 *main, quint8 *port, quint8 n, quint8 level);
};
