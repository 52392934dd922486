#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of a GM series radio.
class TTermGm : public TTermRad
{
    Q_OBJECT
public:
    TTermGm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
};
