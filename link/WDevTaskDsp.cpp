/*
 * Posts a DSP firmware image for flashing; the base class is given the phrases and follows the
 * transfer, which must be set up before reqDsp().
 */
#include "link/WDevTaskDsp.h"

#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskDsp::WDevTaskDsp(TK526 *main, TDevThread *link, const char *image, int length)
{
    init(main, link, image, length);
}

void WDevTaskDsp::init(TK526 *, TDevThread *l, const char *image, int length)
{
    prepare(l, length, QStringLiteral(":/images/db_serv.png"), tr("Запрос идентификатора устройства"));
    // A controller reporting code 0 is shown as "в режиме Upgrade".
    follow(link ? link->mem(TMem::Dsp) : nullptr,
           {tr("загрузка DSP ПО."), tr("проверка DSP ПО."), tr("DSP ПО загружено."),
            tr("Ошибка. Загрузка DSP ПО прервана."), tr("в режиме Upgrade"), QStringLiteral("xxxxxxx")});
    if (link && image)
        link->reqDsp(image, length);
}
