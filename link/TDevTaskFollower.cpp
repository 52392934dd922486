/*
 * Picks one request's signals out of a shared relay by counting ends. The count is read once, at
 * construction; each stop or error lowers it through passEnd(), and the other signals are handed
 * on only between the last earlier end and the own one.
 */
#include "link/TDevTaskFollower.h"

#include "link/TDevThread.h"   // TDevFile * as a meta type
#include "link/TDevRelay.h"

TDevTaskFollower::TDevTaskFollower(TDevRelay *relay, QObject *parent)
    : QObject(parent), ahead(relay ? relay->owed() : 0)
{
    if (!relay)
        return;
    connect(relay, &TDevRelay::sttHere, this, [this](ushort model) {
        if (!foreign())
            emit start(model);
    });
    connect(relay, &TDevRelay::chkHere, this, [this] {
        if (!foreign())
            emit check();
    });
    connect(relay, &TDevRelay::cntHere, this, [this](uint bytes) {
        if (!foreign())
            emit count(bytes);
    });
    connect(relay, &TDevRelay::stpHere, this, [this](TDevFile *image) {
        if (!passEnd())
            emit stop(image);
    });
    connect(relay, &TDevRelay::errHere, this, [this] {
        if (!passEnd())
            emit error();
    });
}

bool TDevTaskFollower::passEnd()
{
    // With ahead = 2 the first two ends are let pass, the third is the own one, and later ones are
    // held back by ownEnded.
    if (ahead > 0) {
        --ahead;
        return true;
    }
    if (ownEnded)
        return true;
    ownEnded = true;
    return false;
}
