#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNetNt: records how it was built and follows the closing protocol.
class WDevNetNt : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNetNt(TK526 *main, quint8 *rec, quint8 ch, int level);
};
