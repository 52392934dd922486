#include "terminal/panels/TTermDm.h"

TTermDm::TTermDm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}
