#pragma once

#include <QMdiArea>

#include "link/TTermFifoBank.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/WTerm.h"

// The network and audio engines on one bank and the terminal dock over
// them at the given service level, wired as the program wires them; the
// local host seen as 127.0.0.1 only. Needs a QApplication.
struct TEngineDock
{
    explicit TEngineDock(int level) : dock(nullptr, &mdi, &net, &aud, &bank, level) {}

    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    TThreadAud aud{nullptr, &bank};
    QMdiArea mdi;
    WTerm dock;
};
