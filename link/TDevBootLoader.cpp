#include "link/TDevBootLoader.h"

#include <algorithm>

#include "link/TDevTransport.h"
#include "link/TMem.h"

namespace {
const int BootPieceSize = 64;
}

TDevBootLoader::TDevBootLoader(TDevTransport &transport) : link(transport)
{
}

void TDevBootLoader::run(TMem *m)
{
    // Only a controller that could not be connected normally is loaded.
    if (link.isOpen()) {
        emit m->Err();
        return;
    }
    if (!TDevTransport::controllerPresent()) {
        link.log(tr("Контроллер VELT K-516A не найден на шине USB"));
        emit m->Err();
        return;
    }
    link.open(TDevUsb::ConfigBoot);     // logs why it could not open
    if (!link.isOpen()) {
        emit m->Err();
        return;
    }
    // libusb 0.1 has no asynchronous bulk contexts: none is prepared.
    emit m->Stt(0);
    link.log(tr("Процесс загрузки ПО (boot_mode) запущен"));
    const int total = std::max(m->length, 0);
    int sent = 0;
    while (sent < total) {
        const int n = std::min(BootPieceSize, total - sent);
        const int r = link.write(TDevUsb::EpBootOut, m->data + sent, n, TDevUsb::BootTimeoutMs);
        if (r < n) {
            // A piece taken only in part is as lost as a failed one.
            link.log(tr("Ошибка записи в устройство=>") + QString::number(r));
            link.close();
            emit m->Err();
            return;
        }
        sent += n;
        emit m->Cnt(uint(sent));
    }
    link.log(tr("Процесс загрузки ПО (boot_mode) завершен. Передано") + QStringLiteral(" ") + QString::number(sent)
             + QStringLiteral(" ") + tr("байт"));
    emit m->Stp();
    link.close();
}
