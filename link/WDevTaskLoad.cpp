/*
 * Posts the configuration image for writing, with the byte count of 100 percent taken from the
 * image's own header; WDevTaskFlash follows the transfer.
 */
#include "link/WDevTaskLoad.h"

#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "link/TMem.h"

WDevTaskLoad::WDevTaskLoad(TK526 *main, TDevThread *link, TDevFile *image)
{
    init(main, link, image);
}

void WDevTaskLoad::init(TK526 *, TDevThread *l, TDevFile *img)
{
    image = img;
    // A null image hands the header a null pointer.
    const TDevFileHdr hdr(img ? reinterpret_cast<quint8 *>(&img->ident) : nullptr);
    // Edition 1 selects the other flash length; the request itself passes TDevFile_Size.
    prepare(l, devFlashConfigLength(hdr.edition() == 1), QStringLiteral(":/images/db_save.png"),
            tr("Запрос идентификатора устройства"));
    follow(link ? link->mem(TMem::Config) : nullptr,
           {tr("загрузка конфигурации."), tr("проверка конфигурации."), tr("конфигурация загружена."),
            tr("Ошибка. Загрузка конфигурации прервана."), tr("в режиме Upgrade"),
            QStringLiteral("xxxxxxx")});
    if (link && image)
        link->reqWrite(reinterpret_cast<const quint8 *>(image), TDevFile_Size);
}
