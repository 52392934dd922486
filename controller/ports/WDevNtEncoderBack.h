#pragma once

#include "controller/ports/WDevEncoder.h"

// NT back encoder of a port's microphone audio, run under PTT.
class WDevNtEncoderBack : public WDevEncoder
{
    Q_OBJECT
public:
    WDevNtEncoderBack(TK526 *main, TDevThread *thr, quint8 *block, quint8 port, int level);
};
