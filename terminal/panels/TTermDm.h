#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of a DM series radio.
class TTermDm : public TTermRad
{
    Q_OBJECT
public:
    TTermDm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
};
