/*
 * Posts the board identity block and leaves the status texts and the ending to WDevTaskFlash,
 * whose follower is connected before the request goes out.
 */
#include "link/WDevTaskBrd.h"

#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskBrd::WDevTaskBrd(TK526 *main, TDevThread *link, const quint8 *block, int length)
{
    init(main, link, block, length);
}

void WDevTaskBrd::init(TK526 *, TDevThread *l, const quint8 *block, int length)
{
    prepare(l, length, QStringLiteral(":/images/db_serv.png"), tr("Запрос идентификатора устройства"));
    // Boot mode and a code outside the family get the same model text here.
    follow(link ? link->mem(TMem::Board) : nullptr,
           {tr("загрузка идентификаторов."), tr("проверка идентификаторов."),
            tr("идентификаторы загружены."), tr("Ошибка. Загрузка идентификаторов прервана."),
            QStringLiteral("xxxxxx"), QStringLiteral("xxxxxx")});
    if (link && block)
        link->reqBoard(block, length);
}
