#include "link/WDevTaskBoot.h"

#include <QLabel>

#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskBoot::WDevTaskBoot(TK526 *main, TDevThread *link, const char *image, int length)
    : WDevTask(nullptr)
{
    init(main, link, image, length);
}

void WDevTaskBoot::init(TK526 *, TDevThread *l, const char *image, int length)
{
    prepare(l, length, QStringLiteral(":/images/db_serv.png"), tr("Режим Boot загрузки DSP"));
    if (!link)
        return;
    TMem *mem = link->mem(TMem::Dsp);
    connect(mem, &TMem::Stt, this, &WDevTaskBoot::Start);
    connect(mem, &TMem::Stp, this, &WDevTaskBoot::Stop);
    connect(mem, &TMem::Err, this, &WDevTaskBoot::Error);
    connect(mem, &TMem::Cnt, this, &WDevTaskBoot::Progress);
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
