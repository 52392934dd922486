// DSP firmware load in the controller's boot mode (request 8).
#include "link/TDevThread.h"

#include <algorithm>

#include "link/TMem.h"

namespace {
const int BootPieceSize = 64;
}

void TDevThread::bootLoad(TMem *m)
{
    // Only a controller that could not be connected normally is loaded.
    if (link.isOpen()) {
        emit m->Err();
        return;
    }
    if (!TDevTransport::controllerPresent()) {
        log(tr("Контроллер VELT K-516A не найден на шине USB"));
        emit m->Err();
        return;
    }
    link.open(ConfigBoot);     // logs why it could not open
    if (!link.isOpen()) {
        emit m->Err();
        return;
    }
    // libusb 0.1 has no asynchronous bulk contexts: none is prepared.
    emit m->Stt(0);
    log(tr("Процесс загрузки ПО (boot_mode) запущен"));
    const int total = std::max(m->length, 0);
    int sent = 0;
    while (sent < total) {
        const int n = std::min(BootPieceSize, total - sent);
        const int r = link.write(EpBootOut, m->data + sent, n, BootTimeoutMs);
        if (r < n) {
            // A piece taken only in part is as lost as a failed one.
            log(tr("Ошибка записи в устройство=>") + QString::number(r));
            link.close();
            emit m->Err();
            return;
        }
        sent += n;
        emit m->Cnt(uint(sent));
    }
    log(tr("Процесс загрузки ПО (boot_mode) завершен. Передано") + QStringLiteral(" ") + QString::number(sent)
        + QStringLiteral(" ") + tr("байт"));
    emit m->Stp();
    link.close();
}
