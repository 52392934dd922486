/*
 * Moves a configuration image between the PC and the controller's flash. read() fills the image
 * member from the identification and two flash blocks, has the CRC checked and passes a private
 * copy to the GUI side; its failures end in failed(). write() works on a local copy: it compares
 * the image with the identified controller, converts it and leaves the flashing to the load
 * runner. Reads share the one image member, so they must not overlap.
 */
#include "link/TDevConfigTransfer.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>
#include <algorithm>
#include <cstring>

#include "link/TCrc16.h"
#include "link/TDevFileHdr.h"
#include "link/TDevFlashForm.h"
#include "link/TDevIdentity.h"
#include "link/TDevLoadRunner.h"
#include "link/TDevSpiTunnel.h"
#include "link/TDevTransport.h"
#include "link/TMem.h"

namespace {
const quint32 ReadCountHeader = 28;   // the identification counts as read
const int FlashReadWaitMs = 10;       // before each READ of a block read
}

TDevConfigTransfer::TDevConfigTransfer(TDevTransport &transport, TDevIdentity &id, TDevLoadRunner &loadRunner,
                                       QObject *guiObject, Hooks h, Pause wait)
    : link(transport), identity(id), loads(loadRunner), gui(guiObject), hooks(std::move(h)), pause(std::move(wait))
{
}

void TDevConfigTransfer::read()
{
    if (!link.isOpen()) {
        link.log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        hooks.failed();
        return;
    }
    if (!identity.check()) {
        hooks.failed();
        return;
    }
    const TDevFileHdr &hdr = identity.header();
    image.ident = identity.ident();
    link.log(tr("Процесс чтения конфигурации запущен"));
    hooks.started(hdr.model());
    quint32 count = ReadCountHeader;
    hooks.counted(count);
    quint8 *img = reinterpret_cast<quint8 *>(&image);
    // Both editions read 2178 bytes into offset 40, which ends at 2218, just where the board block
    // begins. A failed board read skips the second one.
    if (!flashRead(TDevFlash_BoardAddress, &count, img + TDevFile_BoardOffset, TDevBoardId_Size)
        || !flashRead(TDevFlash_ConfigAddress, &count, img + TDevFile_FlashCrcOffset, TDevFlash_ConfigReadLength)) {
        hooks.failed();
        return;
    }
    const TCrc16 crc;
    const bool nt = hdr.edition() == 1;
    if (!TDevFlashForm::imageFromFlash(image, nt, crc)) {
        // A refused image is left as read: its two CRCs for the log.
        const quint16 stored = TDevFlashForm::storedFlashCrc(image);
        const quint16 computed = crc.crc16(image.payload, devPayloadLength(nt));
        hooks.failed();
        link.log(tr("Конфигурация повреждена,") + QStringLiteral(" CRC: 0x") + QString::number(stored, 16)
                 + QStringLiteral("!=0x") + QString::number(computed, 16));
        return;
    }
    // The header, board block and flash data make 28 + 212 + 2178 = 2418 bytes. This last step to
    // 2432 adds the 14 bytes of the image that are not read from the controller.
    hooks.counted(TDevFile_Size);
    link.log(tr("Процесс чтения конфигурации завершен, получено") + QStringLiteral(" ")
             + QString::number(TDevFile_Size) + QStringLiteral(" ") + tr("байт."));
    handOver();
}

bool TDevConfigTransfer::flashRead(quint32 address, quint32 *count, quint8 *dst, quint32 bytes)
{
    if (!link.isOpen())
        return false;
    TDevSpiTunnel spi = link.spiTunnel();
    const quint32 limit = quint32(spi.chunkLimit());
    while (bytes > 0) {
        pause(FlashReadWaitMs);
        quint32 n = std::min(limit, bytes);
        // An even count is cut by one, so each request is odd: if the limit has room for all 212
        // board bytes, they go as 211 and then 1.
        if (n % 2 == 0)
            --n;
        const TDevSpiTunnel::Result r = spi.transact(TDevSpiTunnel::OpRead, true, address, nullptr, 0, int(n));
        if (!r.ok() && r.code >= 0) {
            // A reply too short for the bytes asked: the read ends, the link
            // stays (as in the flash loader).
            link.log(tr("Ошибка приема") + QStringLiteral(" READ: ") + tr("получено") + QStringLiteral(" ")
                     + QString::number(r.code) + QStringLiteral(" ") + tr("байт из") + QStringLiteral(" ")
                     + QString::number(TDevSpiTunnel::HeaderSize + int(n)));
            return false;
        }
        // Here the code is negative, a failed transfer rather than a short reply, and the link
        // handles it.
        if (!r.ok()) {
            link.commandError(r.code);
            return false;
        }
        std::memcpy(dst, spi.reply(), n);
        dst += n;
        address += n;
        bytes -= n;
        *count += n;
        hooks.counted(*count);
    }
    return true;
}

void TDevConfigTransfer::handOver()
{
    auto copy = std::make_unique<TDevFile>(image);
    TDevFile *p = copy.get();
    {
        // The list is filled in the caller's thread and emptied in the GUI object's thread, hence
        // the lock. It is released before stopped() is called, so no receiver runs under it.
        QMutexLocker lock(&handOverMutex);
        handedOver.push_back(std::move(copy));
    }
    hooks.stopped(p);
    // The release runs in the GUI object's thread after the queued stopped()
    // calls posted before it.
    QMetaObject::invokeMethod(gui, [this] {
        // One release is posted for each copy and the oldest copy goes first, so copies handed
        // over later stay valid.
        QMutexLocker lock(&handOverMutex);
        if (!handedOver.empty())
            handedOver.pop_front();
    }, Qt::QueuedConnection);
}

void TDevConfigTransfer::write(TMem *m)
{
    if (!m->data || m->length != int(TDevFile_Size)) {
        link.log(tr("Ошибка, размер конфигурации") + QStringLiteral(" ") + QString::number(m->length)
                 + QStringLiteral(" ") + tr("байт вместо") + QStringLiteral(" ") + QString::number(TDevFile_Size));
        emit m->Err();
        return;
    }
    if (!loads.ready(m))
        return;
    TDevFile copy;
    std::memcpy(&copy, m->data, sizeof copy);
    const TDevFileHdr hdr(reinterpret_cast<quint8 *>(&copy.ident));
    // Skipping covers only the type and version checks; size and readiness have been tested by
    // now. Builds are not compared, so an image for 4.3 build 0 fits a controller with 4.3 build
    // 2.
    if (!link.checksSkipped()) {
        const TDevFileHdr &own = identity.header();
        if (hdr.family() != own.family() || hdr.edition() != own.edition()) {
            link.log(tr("Ошибка, неправильный тип контроллера"));
            emit m->Err();
            return;
        }
        if (hdr.dspMajor() != own.dspMajor() || hdr.dspMinor() != own.dspMinor()) {
            link.log(tr("Ошибка, версии ПО DSP контроллера"));
            emit m->Err();
            return;
        }
        if (hdr.edition() == 1 && (hdr.mcuMajor() != own.mcuMajor() || hdr.mcuMinor() != own.mcuMinor())) {
            link.log(tr("Ошибка, версии ПО MCU контроллера"));
            emit m->Err();
            return;
        }
    }
    const TCrc16 crc;
    // The array owns the bytes that m->data is about to point to, so it has to live until flash()
    // returns.
    const QByteArray form = TDevFlashForm::configFromImage(copy, hdr.edition() == 1, crc);
    m->data = reinterpret_cast<const quint8 *>(form.constData());
    m->length = form.size();
    loads.flash(m);
}
