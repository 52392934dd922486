#pragma once

#include "controller/ports/WDevRecoderWin.h"

// Recorder settings window of the NT edition.
class WDevNtRecoder : public WDevRecoderWin
{
    Q_OBJECT
public:
    WDevNtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level);
};
