// Configuration read (request 3) and write (request 4).
#include "link/TDevThread.h"

#include <cstring>

#include "link/TCrc16.h"
#include "link/TDevFlashForm.h"
#include "link/TMem.h"

namespace {
const quint32 ReadCountHeader = 28;   // the identification counts as read
}

// Reads the board identification and then the configuration into rxImage, and passes the image on
// through handOverImage once its CRC holds. Each early exit emits readErr, so a start announced by
// readStt ends either in readErr or in the final count.
void TDevThread::readConfig()
{
    if (!link.isOpen()) {
        log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        emit readErr();
        return;
    }
    if (!checkVersions()) {
        emit readErr();
        return;
    }
    log(tr("Процесс чтения конфигурации запущен"));
    emit readStt(rxHdr.model());
    // Both flashRead calls add to this one count, so the reported progress runs on from 28 across
    // them.
    quint32 count = ReadCountHeader;
    emit readCnt(count);
    quint8 *img = reinterpret_cast<quint8 *>(&rxImage);
    if (!flashRead(TDevFlash_BoardAddress, &count, img + TDevFile_BoardOffset, TDevBoardId_Size)
        || !flashRead(TDevFlash_ConfigAddress, &count, img + TDevFile_FlashCrcOffset, TDevFlash_ConfigReadLength)) {
        emit readErr();
        return;
    }
    const TCrc16 crc;
    const bool nt = rxHdr.edition() == 1;
    // Both CRCs are taken before imageFromFlash gets the image, so the error text shows the values
    // for the bytes as read.
    const quint16 stored = TDevFlashForm::storedFlashCrc(rxImage);
    const quint16 computed = crc.crc16(rxImage.payload, devPayloadLength(nt));
    if (!TDevFlashForm::imageFromFlash(rxImage, nt, crc)) {
        emit readErr();
        log(tr("Конфигурация повреждена,") + QStringLiteral(" CRC: 0x") + QString::number(stored, 16)
            + QStringLiteral("!=0x") + QString::number(computed, 16));
        return;
    }
    emit readCnt(TDevFile_Size);
    log(tr("Процесс чтения конфигурации завершен, получено") + QStringLiteral(" ") + QString::number(TDevFile_Size)
        + QStringLiteral(" ") + tr("байт."));
    handOverImage();
}

// Works on a copy of the file image, compares it with the connected controller unless checks are
// skipped, and gives flashLoad the flash form. A refusal here emits m->Err() and returns before
// flashLoad is called.
void TDevThread::writeConfig(TMem *m)
{
    if (!m->data || m->length != int(TDevFile_Size)) {
        log(tr("Ошибка, размер конфигурации") + QStringLiteral(" ") + QString::number(m->length)
            + QStringLiteral(" ") + tr("байт вместо") + QStringLiteral(" ") + QString::number(TDevFile_Size));
        emit m->Err();
        return;
    }
    if (!link.isOpen()) {
        log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        emit m->Err();
        return;
    }
    TDevFile copy;
    std::memcpy(&copy, m->data, sizeof copy);
    const TDevFileHdr hdr(reinterpret_cast<quint8 *>(&copy.ident));
    if (!link.checksSkipped()) {
        if (!checkVersions()) {
            emit m->Err();
            return;
        }
        if (hdr.family() != rxHdr.family() || hdr.edition() != rxHdr.edition()) {
            log(tr("Ошибка, неправильный тип контроллера"));
            emit m->Err();
            return;
        }
        if (hdr.dspMajor() != rxHdr.dspMajor() || hdr.dspMinor() != rxHdr.dspMinor()) {
            log(tr("Ошибка, версии ПО DSP контроллера"));
            emit m->Err();
            return;
        }
        // The MCU version is compared for edition 1 alone; for another edition a difference does
        // not stop the write.
        if (hdr.edition() == 1 && (hdr.mcuMajor() != rxHdr.mcuMajor() || hdr.mcuMinor() != rxHdr.mcuMinor())) {
            log(tr("Ошибка, версии ПО MCU контроллера"));
            emit m->Err();
            return;
        }
    }
    const TCrc16 crc;
    const QByteArray form = TDevFlashForm::configFromImage(copy, hdr.edition() == 1, crc);
    // m now points into form, which has to stay in scope until flashLoad returns. The length
    // changes with it, from TDevFile_Size to the size of the flash form.
    m->data = reinterpret_cast<const quint8 *>(form.constData());
    m->length = form.size();
    flashLoad(m);
}
