/*
 * Runs a DSP boot transfer in a task window. prepare() comes first, then the follower and its
 * connections, and the request goes last, so that the slots are in place before the transfer can
 * report anything. Stop and Error both end the task through the base class.
 */
#include "link/WDevTaskBoot.h"

#include <QLabel>

#include "link/TDevThread.h"
#include "link/TDevTaskFollower.h"
#include "link/TMem.h"

WDevTaskBoot::WDevTaskBoot(TK526 *main, TDevThread *link, const char *image, int length)
    : WDevTask(nullptr)
{
    init(main, link, image, length);
}

void WDevTaskBoot::init(TK526 *, TDevThread *l, const char *image, int length)
{
    prepare(l, length, QStringLiteral(":/images/db_serv.png"), tr("Режим Boot загрузки DSP"));
    // Tests the base's member, since the parameter is named l; without a link there is no relay to
    // follow.
    if (!link)
        return;
    // TMem #1 is shared with the flash load of DSP firmware.
    TDevTaskFollower *f = follow(link->mem(TMem::Dsp)->relay());
    connect(f, &TDevTaskFollower::start, this, &WDevTaskBoot::Start);
    connect(f, &TDevTaskFollower::stop, this, &WDevTaskBoot::Stop);
    connect(f, &TDevTaskFollower::error, this, &WDevTaskBoot::Error);
    if (image)
        link->reqBoot(image, length);
}

void WDevTaskBoot::Start(ushort)
{
    if (!stopped)
        status->setText(tr("Boot загрузка DSP"));
}

void WDevTaskBoot::Stop()
{
    finish(tr("Boot загрузка DSP завершена"), CloseAfterSuccessMs);
}

void WDevTaskBoot::Error()
{
    fail(tr("Ошибка. Boot загрузка прекращена."));
}
