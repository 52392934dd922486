// MCU firmware loader: restarts the MCU into its serial bootloader through
// the controller's line command and talks to it through the UART tunnel.
#include "link/TDevThread.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "link/ByteOrder.h"
#include "link/TMcuFlashMap.h"
#include "link/TMem.h"

namespace {
const quint8 LineOp = 6;
const quint8 TunnelOp = 7;
const quint16 LineMask = 0x30C0;
const quint16 LinesReset = 0x0080;
const quint16 LinesBoot = 0x00C0;
const quint16 ReleaseMask = 0x0000;
const quint16 ReleaseLines = 0xFFFF;
const int ResetHoldMs = 50;
const int BootStartMs = 100;
const int StepAttempts = 5;

// Serial bootloader protocol.
const quint8 Ack = 0x79;
const quint8 CmdSync = 0x7F;
const quint8 CmdGet = 0x00;
const quint8 CmdGetVersion = 0x01;
const quint8 CmdGetId = 0x02;
const quint8 CmdRead = 0x11;
const quint8 CmdWrite = 0x31;
const quint8 CmdErase = 0x44;

QString hexUp(qint64 v)
{
    return QString::number(quint64(v), 16).toUpper();
}

// "0x..; " for each byte.
QString byteList(const quint8 *p, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("0x") + hexUp(p[i]) + QStringLiteral("; ");
    return s;
}

// Checks one tunnel reply of `got` bytes in buf; the log line of a failure,
// or empty on ACK. *usable: reply data bytes, min(RdS, received).
QString bootFault(const QString &what, quint8 sent, int got, const quint8 *buf, int *usable)
{
    *usable = 0;
    if (got < 0)
        return TDevThread::tr("Ошибка") + what + QStringLiteral(" Res=>0x") + hexUp(got);
    const int received = std::max(0, got - TDevThread::HeaderSize);
    const quint16 rds = got >= TDevThread::HeaderSize ? TDevCmdHdr::load(buf).RdS : 0;
    if (rds == 0 || rds == 0xFFFF || received == 0)
        return TDevThread::tr("Ошибка") + what + QStringLiteral(" RdN=")
            + QString::number(rds == 0xFFFF || received > 0 ? rds : 0);
    *usable = std::min({int(rds), received, int(TDevThread::CmdDataMax)});
    const quint8 answer = buf[TDevThread::HeaderSize];
    if (answer != Ack)
        return TDevThread::tr("Ошибка") + what + QStringLiteral("[0x") + hexUp(sent) + QStringLiteral("]=>0x")
            + hexUp(answer);
    return QString();
}
}

bool TDevThread::bootCommand(quint8 cmd)
{
    quint8 *d = cmdBuf + HeaderSize;
    d[0] = cmd;
    d[1] = quint8(~cmd);
    const quint16 n = cmd == CmdSync ? 1 : 2;
    setHeader(0, TunnelOp, 0, n, quint16(TMcuFlashMap::chunkLimit(txSize)));
    const int got = bootTransfer(n, false);
    const QString fault = bootFault(QStringLiteral(" Boot Cmd"), cmd, got, cmdBuf, &bootReplyBytes);
    if (!fault.isEmpty())
        log(fault);
    return fault.isEmpty();
}

bool TDevThread::bootPacket(quint16 n)
{
    if (n + 1 > CmdDataMax) {
        bootReplyBytes = 0;
        return false;
    }
    quint8 *d = cmdBuf + HeaderSize;
    quint8 sum = n == 1 ? 0xFF : 0x00;
    for (int i = 0; i < n; ++i)
        sum ^= d[i];
    d[n] = sum;
    const quint8 first = d[0];
    setHeader(0, TunnelOp, 0, quint16(n + 1), quint16(TMcuFlashMap::chunkLimit(txSize)));
    const int got = bootTransfer(n + 1, false);
    const QString fault = bootFault(QStringLiteral(" Boot Pkt"), first, got, cmdBuf, &bootReplyBytes);
    if (!fault.isEmpty())
        log(fault);
    return fault.isEmpty();
}

void TDevThread::mcuLoad(TMem *m)
{
    const bool verbose = serviceMode == ModeVerbose;
    const quint8 *image = m->data;
    const quint32 length = image && m->length > 0 ? quint32(m->length) : 0;
    quint8 *d = cmdBuf + HeaderSize;
    const int limit = TMcuFlashMap::chunkLimit(txSize);

    if (!isOpen()) {
        emit m->Err();
        return;
    }
    if (serviceMode != ModeNoVersionCheck && serviceMode != ModeVerbose && !checkVersions()) {
        emit m->Err();
        return;
    }
    emit m->Stt(ident().model);
    log(tr("Процесс загрузки MCU запущен"));

    // Line command: two host-order words, sent big-endian.
    auto lines = [&](quint16 mask, quint16 value) {
        setHeader(0, LineOp, 0, 4, 0);
        const quint16 w[2] = {mask, value};
        std::memcpy(d, w, sizeof w);
        return bootTransfer(4, true);
    };
    int r = lines(LineMask, LinesReset);
    if (r < 0) {
        log(tr("Ошибка") + QStringLiteral(" MCU[RST=0]=>") + QString::number(r));
        emit m->Err();
        return;
    }
    pause(ResetHoldMs);
    r = lines(LineMask, LinesBoot);
    if (r < 0) {
        log(tr("Ошибка") + QStringLiteral(" MCU[RST=1]=>") + QString::number(r));
        emit m->Err();
        return;
    }
    pause(BootStartMs);

    // A bootloader step, tried up to five times.
    auto repeated = [&](const std::function<bool()> &step) {
        for (int k = 1;; ++k) {
            if (step())
                return true;
            if (k == StepAttempts) {
                emit m->Err();
                return false;
            }
            log(tr("Ошибка, повтор команды") + QStringLiteral(" ") + QString::number(k));
        }
    };
    auto cmdStep = [this](quint8 cmd) { return [this, cmd] { return bootCommand(cmd); }; };

    if (!repeated(cmdStep(CmdSync)) || !repeated(cmdStep(CmdGet)))
        return;
    if (verbose) {
        // ACK, N, version, N command codes.
        const int count = bootReplyBytes >= 2 ? std::min(d[1] + 1, bootReplyBytes - 2) : 0;
        log(QStringLiteral("Boot command enabled=") + byteList(d + 2, count));
    }
    if (!repeated(cmdStep(CmdGetVersion)))
        return;
    if (verbose)
        log(QStringLiteral("Get Version=") + byteList(d + 1, std::max(0, bootReplyBytes - 2)));
    if (!repeated(cmdStep(CmdGetId)))
        return;
    if (verbose)
        log(QStringLiteral("Get MCU ID=") + byteList(d + 1, std::max(0, bootReplyBytes - 2)));

    // Programming.
    emit m->Cnt(0);
    quint32 addr = m->base;
    quint32 remaining = length;
    quint32 written = 0;
    bool inSector = false;
    quint32 sectorLast = 0;
    while (remaining > 0) {
        if (addr > TMcuFlashMap::Last) {
            emit m->Err();
            return;
        }
        const int sector = TMcuFlashMap::sectorStartingAt(addr);
        if (sector >= 0) {
            const bool erased = repeated([&] {
                if (!bootCommand(CmdErase))
                    return false;
                const quint8 pages[4] = {0x00, 0x00, 0x00, quint8(sector)};
                std::memcpy(d, pages, sizeof pages);
                return bootPacket(4);
            });
            if (!erased)
                return;
            if (verbose)
                log(QStringLiteral("Erase Page[") + QString::number(sector) + QStringLiteral("] OK"));
            inSector = true;
            sectorLast = TMcuFlashMap::sectorLast(sector);
        }
        const quint32 room = inSector && sectorLast >= addr ? sectorLast - addr : quint32(limit);
        const int n = TMcuFlashMap::writeChunk(limit, remaining, room);
        const quint32 take = std::min(quint32(n), remaining);
        // The last chunk is padded with the erased value.
        quint8 chunk[TMcuFlashMap::ChunkMax];
        std::memset(chunk, 0xFF, sizeof chunk);
        std::memcpy(chunk, image + written, take);
        const bool done = repeated([&] {
            if (!bootCommand(CmdWrite))
                return false;
            putBe32(d, addr);
            if (!bootPacket(4))
                return false;
            d[0] = quint8(n - 1);
            std::memcpy(d + 1, chunk, size_t(n));
            return bootPacket(quint16(n + 1));
        });
        if (!done)
            return;
        addr += quint32(n);
        written += take;
        remaining -= take;
        emit m->Cnt(written);
    }
    log(tr("Процесс загрузки завершен, передано") + QStringLiteral(" ") + QString::number(written)
        + QStringLiteral(" ") + tr("байт."));

    // Verification.
    emit m->Chk();
    log(tr("Процесс проверки запущен"));
    emit m->Cnt(0);
    addr = m->base;
    remaining = length;
    quint32 verified = 0;
    int retries = 0;
    QString stepText;
    const QString retriesLine = tr("Количество повторных запросов") + QStringLiteral(" =");
    while (remaining > 0) {
        const int n = TMcuFlashMap::readChunk(limit, remaining);
        const quint32 take = std::min(quint32(n), remaining);
        for (int attempt = 1;; ++attempt) {
            bool ok = false;
            if (!bootCommand(CmdRead)) {
                stepText = tr("команды") + QStringLiteral(" Read.");
            } else {
                putBe32(d, addr);
                if (!bootPacket(4)) {
                    stepText = tr("команды") + QStringLiteral(" ADDR.");
                } else {
                    d[0] = quint8(n - 1);
                    if (!bootPacket(1)) {
                        stepText = tr("интерфейса") + QStringLiteral(" UART.");
                    } else {
                        ok = bootReplyBytes - 1 >= int(take) && std::memcmp(d + 1, image + verified, take) == 0;
                        if (!ok) {
                            log(tr("Ошибка сверки данных."));
                            stepText.clear();
                        }
                    }
                }
            }
            if (ok)
                break;
            if (attempt == StepAttempts) {
                log(retriesLine + QString::number(retries));
                log(tr("Ошибка, проверка данных прекращена."));
                emit m->Err();
                return;
            }
            log(tr("Ошибка ") + stepText + tr(" Повтор команды, попытка номер") + QStringLiteral(" ")
                + QString::number(attempt));
            ++retries;
        }
        verified += take;
        addr += take;
        remaining -= take;
        emit m->Cnt(verified);
    }
    log(retriesLine + QString::number(retries));
    log(tr("Ошибок при проверке не обнаружено."));

    // Release of the MCU's lines.
    r = lines(ReleaseMask, ReleaseLines);
    if (r < 0) {
        log(tr("Ошибка") + QStringLiteral(" Stop Bootload") + QString::number(r));
        emit m->Err();
        return;
    }
    log(tr("Проверка данных завершена."));
    emit m->Stp();
}
