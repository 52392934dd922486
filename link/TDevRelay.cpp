#include "link/TDevRelay.h"

#include "link/TDevThread.h"   // TDevFile * as a meta type

TDevRelay::TDevRelay(QObject *parent) : QObject(parent)
{
}

void TDevRelay::posted()
{
    ++owedEnds;
}

void TDevRelay::stopped(TDevFile *image)
{
    ended();
    emit stpHere(image);
}

void TDevRelay::failed()
{
    ended();
    emit errHere();
}

void TDevRelay::ended()
{
    // Ends nobody posted for (emitted by hand) owe nothing.
    int n = owedEnds.load();
    while (n > 0 && !owedEnds.compare_exchange_weak(n, n - 1)) {
    }
}
