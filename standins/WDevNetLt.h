#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNetLt: records how it was built and follows the closing protocol.
class WDevNetLt : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNetLt(TK526 *main, quint8 *rec, quint8 ch, int level);
};
