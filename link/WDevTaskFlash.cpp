/*
 * Turns the signals of one transfer into status texts: Start fixes the model text, which Check and
 * Stop then reuse, while Stop and Error end the task.
 */
#include "link/WDevTaskFlash.h"

#include "link/TDevTaskFollower.h"
#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskFlash::WDevTaskFlash()
    : WDevTask(nullptr)
{
}

void WDevTaskFlash::follow(TMem *mem, const Texts &t)
{
    // Stored before connecting, because the slots read these phrases.
    texts = t;
    if (!mem)
        return;
    // Qualified because this class's follow() hides the base's.
    TDevTaskFollower *f = WDevTask::follow(mem->relay());
    connect(f, &TDevTaskFollower::start, this, &WDevTaskFlash::Start);
    connect(f, &TDevTaskFollower::check, this, &WDevTaskFlash::Check);
    connect(f, &TDevTaskFollower::stop, this, &WDevTaskFlash::Stop);
    connect(f, &TDevTaskFollower::error, this, &WDevTaskFlash::Error);
}

void WDevTaskFlash::Start(ushort code)
{
    if (stopped)
        return;
    // Tested first, since familyName(0) is empty too and would give otherName.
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
