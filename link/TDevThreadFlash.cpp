// The SPI flash of the controller: block reads and the loader.
#include "link/TDevThread.h"

#include <algorithm>
#include <cstring>

#include "link/TDevFlashLoader.h"
#include "link/TDevSpiTunnel.h"
#include "link/TMem.h"

namespace {
const int FlashReadWaitMs = 10;   // before each READ of a block read
}

TDevSpiTunnel TDevThread::spiTunnel()
{
    return TDevSpiTunnel(link.buffer(), CmdBufSize, link.transferSize(),
                         [this](const quint8 *d, int n) { return link.write(EpCmdOut, d, n, CmdTimeoutMs); },
                         [this](quint8 *d, int n) { return link.read(EpCmdIn, d, n, CmdTimeoutMs); });
}

// Copies the range to dst in chunks and adds each to *count once it has arrived. On false, dst and
// *count keep the chunks received before the failure.
bool TDevThread::flashRead(quint32 address, quint32 *count, quint8 *dst, quint32 bytes)
{
    if (!link.isOpen())
        return false;
    TDevSpiTunnel spi = spiTunnel();
    const quint32 limit = quint32(spi.chunkLimit());
    while (bytes > 0) {
        pause(FlashReadWaitMs);
        quint32 n = std::min(limit, bytes);
        // Each read asks for an odd number of bytes: with a limit of 4, ten bytes go as 3, 3, 3
        // and 1.
        if (n % 2 == 0)
            --n;
        const TDevSpiTunnel::Result r = spi.transact(TDevSpiTunnel::OpRead, true, address, nullptr, 0, int(n));
        if (!r.ok() && r.code >= 0) {
            // A reply too short for the bytes asked: the read ends, the link
            // stays (as in the flash loader).
            log(tr("Ошибка приема") + QStringLiteral(" READ: ") + tr("получено") + QStringLiteral(" ")
                + QString::number(r.code) + QStringLiteral(" ") + tr("байт из") + QStringLiteral(" ")
                + QString::number(TDevSpiTunnel::HeaderSize + int(n)));
            return false;
        }
        // A negative code is a failed transfer, which goes to commandError, unlike the short reply
        // above.
        if (!r.ok()) {
            link.commandError(r.code);
            return false;
        }
        std::memcpy(dst, spi.reply(), n);
        dst += n;
        address += n;
        bytes -= n;
        *count += n;
        emit readCnt(*count);
    }
    return true;
}

// Common gate of the flash and MCU loads. It emits m->Err() itself on refusal, so a caller just
// returns and must not report again.
bool TDevThread::loadable(TMem *m)
{
    if (!link.isOpen()) {
        log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        emit m->Err();
        return false;
    }
    if (!link.checksSkipped() && !checkVersions()) {
        emit m->Err();
        return false;
    }
    return true;
}

// A configuration write arrives here after its own checks, so loadable runs checkVersions a second
// time unless checks are skipped.
void TDevThread::flashLoad(TMem *m)
{
    if (!loadable(m))
        return;
    TDevSpiTunnel spi = spiTunnel();
    TDevFlashLoader loader(spi, [this](int ms) { pause(ms); }, [this](const QString &s) { log(s); });
    loader.run(m, rxHdr.model());
}
