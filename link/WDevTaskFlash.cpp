#include "link/WDevTaskFlash.h"

#include "link/TMem.h"

WDevTaskFlash::WDevTaskFlash()
    : WDevTask(nullptr)
{
}

void WDevTaskFlash::follow(TMem *mem, const Texts &t)
{
    texts = t;
    if (!mem)
        return;
    // Taken before the own request is posted: the requests queued so far
    // end first.
    ahead = mem->owed();
    connect(mem, &TMem::sttHere, this, &WDevTaskFlash::Start);
    connect(mem, &TMem::chkHere, this, &WDevTaskFlash::Check);
    connect(mem, &TMem::stpHere, this, &WDevTaskFlash::Stop);
    connect(mem, &TMem::errHere, this, &WDevTaskFlash::Error);
    connect(mem, &TMem::cntHere, this, &WDevTaskFlash::Progress);
}

void WDevTaskFlash::Start(ushort code)
{
    if (stopped || foreign())
        return;
    if (code == 0)
        model = texts.bootName;
    else if (familyName(code).isEmpty())
        model = texts.otherName;
    else
        model = familyName(code);
    showPhase(texts.start);
}

void WDevTaskFlash::Check()
{
    if (!foreign())
        showPhase(texts.check);
}

void WDevTaskFlash::Stop()
{
    if (passEnd())
        return;
    finish(tr("Контроллер ") + model + QStringLiteral(", ") + texts.end, CloseAfterSuccessMs);
}

void WDevTaskFlash::Error()
{
    if (passEnd())
        return;
    fail(texts.error);
}
