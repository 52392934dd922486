#pragma once

#include "controller/ports/WDevEncoder.h"

// NT encoder of a port's receiver audio, run under CSQ.
class WDevNtEncoder : public WDevEncoder
{
    Q_OBJECT
public:
    WDevNtEncoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level);
};
