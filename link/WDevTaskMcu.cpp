/*
 * Posts an MCU firmware image and lets WDevTaskFlash show the transfer; following starts before
 * reqMcu(), so the first signal finds its slot.
 */
#include "link/WDevTaskMcu.h"

#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskMcu::WDevTaskMcu(TK526 *main, TDevThread *link, const char *image, int length)
{
    init(main, link, image, length);
}

void WDevTaskMcu::init(TK526 *, TDevThread *l, const char *image, int length)
{
    prepare(l, length, QStringLiteral(":/images/db_serv.png"), tr("Запрос идентификатора устройства"));
    // Code 0, a controller in boot mode, reads "в режиме Upgrade".
    follow(link ? link->mem(TMem::Mcu) : nullptr,
           {tr("загрузка MCU ПО."), tr("проверка MCU ПО."), tr("MCU ПО загружено."),
            tr("Ошибка. Загрузка MCU ПО прервана."), tr("в режиме Upgrade"), QStringLiteral("xxxxxxx")});
    if (link && image)
        link->reqMcu(image, length);
}
