#pragma once

#include "standins/TStandInWindow.h"

class TDevThread;
class TK526;

// Stand-in of WDevLtEncoder: records how it was built and follows the closing protocol.
class WDevLtEncoder : public TStandInWindow
{
    Q_OBJECT
public:
    WDevLtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level);
};
