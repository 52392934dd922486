#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevRadioLt: records how it was built and follows the closing protocol.
class WDevRadioLt : public TStandInWindow
{
    Q_OBJECT
public:
    WDevRadioLt(TK526 *main, quint8 *port, quint8 n, quint8 level);
};
