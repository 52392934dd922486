#include "terminal/panels/TTermSm.h"

TTermSm::TTermSm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}
