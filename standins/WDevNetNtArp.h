#pragma once

#include "standins/TStandInWindow.h"

class TK526;

// Stand-in of WDevNetNtArp: records how it was built and follows the closing protocol.
class WDevNetNtArp : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNetNtArp(TK526 *main, quint8 *arp, int level);
};
