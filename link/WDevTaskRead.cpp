/*
 * Requests the controller's configuration and copies it into the caller's buffer when the read
 * ends. Start accepts or rejects the controller by its code, and a rejection marks the task
 * stopped, so that a later Stop leaves the buffer alone.
 */
#include "link/WDevTaskRead.h"

#include <cstring>

#include "link/TDevFile.h"
#include "link/TDevTaskFollower.h"
#include "link/TDevThread.h"

WDevTaskRead::WDevTaskRead(TK526 *main, TDevThread *link, TDevFile *readBuffer)
    : WDevTask(nullptr)
{
    init(main, link, readBuffer);
}

void WDevTaskRead::init(TK526 *, TDevThread *l, TDevFile *buffer)
{
    // Kept as a plain pointer, so the buffer must outlive the read.
    readBuffer = buffer;
    prepare(l, TDevFile_Size, QStringLiteral(":/images/db_serv.png"),
            tr("Запрос идентификатора устройства"));
    if (!link)
        return;
    // Only this window's read: an earlier, cancelled one may still run.
    TDevTaskFollower *f = follow(link->readRelay());
    connect(f, &TDevTaskFollower::start, this, &WDevTaskRead::Start);
    connect(f, &TDevTaskFollower::stop, this, &WDevTaskRead::Stop);
    connect(f, &TDevTaskFollower::error, this, &WDevTaskRead::Error);
    link->reqRead();
}

void WDevTaskRead::Start(ushort code)
{
    if (stopped)
        return;
    model = familyName(code);
    if (model.isEmpty()) {
        // The link's read goes on; its later signals find the task stopped.
        fail(tr("Ошибка") + QStringLiteral(" <%1>,").arg(code) + tr("чтение остановлено"));
        return;
    }
    showPhase(tr("чтение конфигурации."));
}

void WDevTaskRead::Stop(TDevFile *dev)
{
    // Must precede the copy: a stopped task may not overwrite the buffer.
    if (stopped)
        return;
    if (!dev) {
        Error();    // nothing to take over
        return;
    }
    // Copies TDevFile_Size bytes, so both sides need at least that many; a null buffer skips just
    // the copy.
    if (readBuffer)
        std::memcpy(readBuffer, dev, TDevFile_Size);
    finish(tr("Контроллер ") + model + QStringLiteral(", ") + tr("конфигурации прочитана."),
           CloseAfterSuccessMs);
}

void WDevTaskRead::Error()
{
    fail(tr("Ошибка. Чтение конфигурации прервано."));
}
