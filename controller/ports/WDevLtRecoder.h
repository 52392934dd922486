#pragma once

#include "controller/ports/WDevRecoderWin.h"

// Recorder settings window of the LT edition.
class WDevLtRecoder : public WDevRecoderWin
{
    Q_OBJECT
public:
    WDevLtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level);
};
