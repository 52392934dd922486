#pragma once

#include "standins/TStandInWindow.h"

class TDevThread;
class TK526;

// Stand-in of WDevNtEncoder: records how it was built and follows the closing protocol.
class WDevNtEncoder : public TStandInWindow
{
    Q_OBJECT
public:
    WDevNtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level);
};
