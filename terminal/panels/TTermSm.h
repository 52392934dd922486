#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of a radio on a controller's accessory port.
class TTermSm : public TTermRad
{
    Q_OBJECT
public:
    TTermSm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
};
