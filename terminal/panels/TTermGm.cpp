#include "terminal/panels/TTermGm.h"

TTermGm::TTermGm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}
