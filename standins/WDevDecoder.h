#pragma once

#include "standins/TStandInWindow.h"

class TDevThread;
class TK526;

// Stand-in of WDevDecoder: records how it was built and follows the closing protocol.
class WDevDecoder : public TStandInWindow
{
    Q_OBJECT
public:
    WDevDecoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 ch, int level);
};
