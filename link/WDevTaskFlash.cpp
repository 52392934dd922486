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
    connect(mem, &TMem::Stt, this, &WDevTaskFlash::Start);
    connect(mem, &TMem::Chk, this, &WDevTaskFlash::Check);
    connect(mem, &TMem::Stp, this, &WDevTaskFlash::Stop);
    connect(mem, &TMem::Err, this, &WDevTaskFlash::Error);
    connect(mem, &TMem::Cnt, this, &WDevTaskFlash::Progress);
}

void WDevTaskFlash::Start(ushort code)
{
    if (stopped)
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
    showPhase(texts.check);
}

void WDevTaskFlash::Stop()
{
    finish(tr("Контроллер ") + model + QStringLiteral(", ") + texts.end, CloseAfterSuccessMs);
}

void WDevTaskFlash::Error()
{
    fail(texts.error);
}
