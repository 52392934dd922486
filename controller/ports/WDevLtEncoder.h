#pragma once

#include "controller/ports/WDevEncoder.h"

// LT encoder of a port's microphone audio, run under PTT.
class WDevLtEncoder : public WDevEncoder
{
    Q_OBJECT
public:
    WDevLtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level);
};
