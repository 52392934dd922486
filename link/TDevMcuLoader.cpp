/*
 * Updates the MCU flash by talking to its serial bootloader through one shared command buffer.
 * run() resets the MCU into the bootloader, then calls identify(), program(), verify() and
 * release() in that order. Bootloader messages are built in the data area by command() or
 * packet(), sent by exchange and judged by fault(), which also sets replyBytes for whoever reads
 * the answer. Because the reply lands where the request was, the data must be rebuilt before each
 * send or retry. After the two line steps, the method that fails emits Err() itself and run() just
 * returns.
 */
#include "link/TDevMcuLoader.h"

#include <QObject>
#include <algorithm>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/HexText.h"
#include "link/TDevCmdHdr.h"
#include "link/TMcuFlashMap.h"
#include "link/TMem.h"

namespace {
const quint8 LineOp = 6;
const quint8 TunnelOp = 7;
const quint16 LineMask = 0x30C0;
// The two steps differ in one bit, 0x0040: clear while reset is held, set to let the MCU start;
// 0x0080 stays set in both.
const quint16 LinesReset = 0x0080;
const quint16 LinesBoot = 0x00C0;
const quint16 ReleaseMask = 0x0000;
const quint16 ReleaseLines = 0xFFFF;
const quint16 LineBytes = 4;

// Serial bootloader protocol.
const quint8 Ack = 0x79;
const quint8 CmdSync = 0x7F;
const quint8 CmdGet = 0x00;
const quint8 CmdGetVersion = 0x01;
const quint8 CmdGetId = 0x02;
const quint8 CmdRead = 0x11;
const quint8 CmdWrite = 0x31;
const quint8 CmdErase = 0x44;

// "0x..; " for each byte.
QString byteList(const quint8 *p, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("0x") + hexUp(p[i]) + QStringLiteral("; ");
    return s;
}

// Two host-order words as the data of a line or release exchange.
void putWords(quint8 *d, quint16 a, quint16 b)
{
    // Host order is right because both exchanges that use this pass swapAll, which puts the data
    // into wire order too.
    const quint16 w[2] = {a, b};
    std::memcpy(d, w, sizeof w);
}
}

TDevMcuLoader::TDevMcuLoader(quint8 *buffer, int bufferSize, quint32 transferSize, Exchange x, Pause p, Log l,
                             bool v)
    : buf(buffer), bufSize(bufferSize), limit(TMcuFlashMap::chunkLimit(transferSize)),
      exchange(std::move(x)), pause(std::move(p)), log(std::move(l)), verbose(v)
{
}

QString TDevMcuLoader::fault(const QString &what, quint8 sent, int got)
{
    replyBytes = 0;
    if (got < 0)
        return tr("Ошибка") + what + QStringLiteral(" Res=>0x") + hexUp(got);
    const int received = std::max(0, got - HeaderSize);
    const quint16 rds = got >= HeaderSize ? TDevCmdHdr::load(buf).RdS : 0;
    if (rds == 0 || rds == 0xFFFF || received == 0)
        return tr("Ошибка") + what + QStringLiteral(" RdN=") + QString::number(rds == 0xFFFF || received > 0 ? rds : 0);
    // The smallest of the declared size, the received size and the room in the buffer: RdS 5 in an
    // 11-byte reply gives 3, as 8 bytes are header.
    replyBytes = std::min({int(rds), received, bufSize - HeaderSize});
    const quint8 answer = buf[HeaderSize];
    if (answer != Ack)
        return tr("Ошибка") + what + QStringLiteral("[0x") + hexUp(sent) + QStringLiteral("]=>0x") + hexUp(answer);
    return QString();
}

bool TDevMcuLoader::command(quint8 cmd)
{
    quint8 *d = data();
    d[0] = cmd;
    d[1] = quint8(~cmd);
    // The sync byte goes without the complement already placed after it; a read command goes as
    // 0x11 0xEE.
    const quint16 n = cmd == CmdSync ? 1 : 2;
    TDevCmdHdr::make(0, TunnelOp, 0, n, quint16(limit)).store(buf);
    const QString f = fault(QStringLiteral(" Boot Cmd"), cmd, exchange(n, false));
    if (!f.isEmpty())
        log(f);
    return f.isEmpty();
}

bool TDevMcuLoader::packet(quint16 n)
{
    if (HeaderSize + n + 1 > bufSize) {
        replyBytes = 0;
        return false;
    }
    quint8 *d = data();
    // The checksum is the XOR of the bytes, but a single byte is followed by its complement, hence
    // the 0xFF start: 0xFF gives 0x00, while 00 00 00 02 gives 0x02.
    quint8 sum = n == 1 ? 0xFF : 0x00;
    for (int i = 0; i < n; ++i)
        sum ^= d[i];
    d[n] = sum;
    const quint8 first = d[0];
    TDevCmdHdr::make(0, TunnelOp, 0, quint16(n + 1), quint16(limit)).store(buf);
    const QString f = fault(QStringLiteral(" Boot Pkt"), first, exchange(n + 1, false));
    if (!f.isEmpty())
        log(f);
    return f.isEmpty();
}

bool TDevMcuLoader::lines(quint16 mask, quint16 value, const char *name)
{
    TDevCmdHdr::make(0, LineOp, 0, LineBytes, 0).store(buf);
    putWords(data(), mask, value);
    const int r = exchange(LineBytes, true);
    if (r < 0)
        log(tr("Ошибка") + QStringLiteral(" MCU[") + QLatin1String(name) + QStringLiteral("]=>") + QString::number(r));
    return r >= 0;
}

bool TDevMcuLoader::repeated(TMem *m, const std::function<bool()> &step)
{
    // The step runs at most five times, with four repeat lines; Err() is emitted here, so callers
    // must only return.
    for (int k = 1;; ++k) {
        if (step())
            return true;
        if (k == StepAttempts) {
            emit m->Err();
            return false;
        }
        log(tr("Ошибка, повтор команды") + QStringLiteral(" ") + QString::number(k));
    }
}

bool TDevMcuLoader::identify(TMem *m)
{
    const quint8 *d = data();
    auto cmdStep = [this](quint8 cmd) { return [this, cmd] { return command(cmd); }; };
    // Sync has to come first: the bootloader measures the baud rate from it. The later answers are
    // just logged and decide nothing beyond their ACK.
    if (!repeated(m, cmdStep(CmdSync)) || !repeated(m, cmdStep(CmdGet)))
        return false;
    if (verbose) {
        // ACK, N, version, N command codes.
        const int count = replyBytes >= 2 ? std::min(d[1] + 1, replyBytes - 2) : 0;
        // Starts at the version byte: N = 11 in a 15-byte reply prints min(12, 13) = 12 bytes,
        // leaving out N and the ACK at either end.
        log(QStringLiteral("Boot command enabled=") + byteList(d + 2, count));
    }
    if (!repeated(m, cmdStep(CmdGetVersion)))
        return false;
    if (verbose)
        log(QStringLiteral("Get Version=") + byteList(d + 1, std::max(0, replyBytes - 2)));
    if (!repeated(m, cmdStep(CmdGetId)))
        return false;
    if (verbose)
        log(QStringLiteral("Get MCU ID=") + byteList(d + 1, std::max(0, replyBytes - 2)));
    return true;
}

bool TDevMcuLoader::program(TMem *m, quint32 *written)
{
    quint8 *d = data();
    const quint8 *image = m->data;
    emit m->Cnt(0);
    quint32 addr = m->base;
    // A missing image or a length of zero or less writes nothing and still counts as success.
    quint32 remaining = image && m->length > 0 ? quint32(m->length) : 0;
    bool inSector = false;
    quint32 sectorLast = 0;
    while (remaining > 0) {
        if (addr > TMcuFlashMap::Last) {
            emit m->Err();
            return false;
        }
        // A sector is erased when the write reaches its first address; elsewhere the result is
        // negative and nothing is erased.
        const int sector = TMcuFlashMap::sectorStartingAt(addr);
        if (sector >= 0) {
            const bool erased = repeated(m, [&] {
                if (!command(CmdErase))
                    return false;
                // Two big-endian words: the number of sectors less one, so 0 for a single sector,
                // then the sector's number.
                const quint8 pages[4] = {0x00, 0x00, 0x00, quint8(sector)};
                std::memcpy(d, pages, sizeof pages);
                return packet(4);
            });
            if (!erased)
                return false;
            if (verbose)
                log(QStringLiteral("Erase Page[") + QString::number(sector) + QStringLiteral("] OK"));
            inSector = true;
            sectorLast = TMcuFlashMap::sectorLast(sector);
        }
        const quint32 room = inSector && sectorLast >= addr ? sectorLast - addr : quint32(limit);
        const int n = TMcuFlashMap::writeChunk(limit, remaining, room);
        // n may exceed what is left of the image. With 5 bytes left and n = 8, 5 are copied and
        // counted while the address moves on by 8.
        const quint32 take = std::min(quint32(n), remaining);
        // The last chunk is padded with the erased value.
        quint8 chunk[TMcuFlashMap::ChunkMax];
        std::memset(chunk, 0xFF, sizeof chunk);
        std::memcpy(chunk, image + *written, take);
        // Command, address and data are retried as a whole, refilled each time from chunk because
        // the replies overwrite the buffer.
        const bool done = repeated(m, [&] {
            if (!command(CmdWrite))
                return false;
            putBe32(d, addr);
            if (!packet(4))
                return false;
            // The count goes out less one, so 256 bytes fit as 0xFF; the packet is then n + 1
            // bytes before its checksum.
            d[0] = quint8(n - 1);
            std::memcpy(d + 1, chunk, size_t(n));
            return packet(quint16(n + 1));
        });
        if (!done)
            return false;
        addr += quint32(n);
        *written += take;
        remaining -= take;
        emit m->Cnt(*written);
    }
    return true;
}

bool TDevMcuLoader::verify(TMem *m)
{
    quint8 *d = data();
    const quint8 *image = m->data;
    quint32 addr = m->base;
    quint32 remaining = image && m->length > 0 ? quint32(m->length) : 0;
    quint32 verified = 0;
    int retries = 0;
    QString stepText;
    const QString retriesLine = tr("Количество повторных запросов") + QStringLiteral(" =");
    while (remaining > 0) {
        const int n = TMcuFlashMap::readChunk(limit, remaining);
        const quint32 take = std::min(quint32(n), remaining);
        // A failure in any part repeats the whole read of this chunk. Unlike repeated(), this loop
        // names the failed step and counts the retries over the whole image.
        for (int attempt = 1;; ++attempt) {
            bool ok = false;
            if (!command(CmdRead)) {
                stepText = tr("команды") + QStringLiteral(" Read.");
            } else {
                putBe32(d, addr);
                if (!packet(4)) {
                    stepText = tr("команды") + QStringLiteral(" ADDR.");
                } else {
                    d[0] = quint8(n - 1);
                    if (!packet(1)) {
                        stepText = tr("интерфейса") + QStringLiteral(" UART.");
                    } else {
                        // The ACK takes the first reply byte, so the data starts at d + 1 and is
                        // one less than replyBytes; the size test keeps memcmp off bytes not
                        // received.
                        ok = replyBytes - 1 >= int(take) && std::memcmp(d + 1, image + verified, take) == 0;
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
                // The final failed attempt is not in the count: a first chunk failing five times
                // logs 4.
                log(retriesLine + QString::number(retries));
                log(tr("Ошибка, проверка данных прекращена."));
                emit m->Err();
                return false;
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
    return true;
}

// Relies on buf still holding the last tunnel reply, so no other exchange may come between
// verify() and this.
bool TDevMcuLoader::release(TMem *m)
{
    // The header stays as the last reply left it (Id 0, Op 7, its Ch and
    // RdS): what deployed controllers take as the end of the bootloader
    // session. Only the data size is set, to the two words sent.
    TDevCmdHdr h = TDevCmdHdr::load(buf);
    h.WdS = LineBytes;
    h.store(buf);
    putWords(data(), ReleaseMask, ReleaseLines);
    const int r = exchange(LineBytes, true);
    if (r < 0) {
        log(tr("Ошибка") + QStringLiteral(" Stop Bootload") + QString::number(r));
        emit m->Err();
        return false;
    }
    return true;
}

void TDevMcuLoader::run(TMem *m, quint16 model)
{
    emit m->Stt(model);
    log(tr("Процесс загрузки MCU запущен"));
    if (!lines(LineMask, LinesReset, "RST=0")) {
        emit m->Err();
        return;
    }
    pause(ResetHoldMs);
    if (!lines(LineMask, LinesBoot, "RST=1")) {
        emit m->Err();
        return;
    }
    pause(BootStartMs);
    quint32 written = 0;
    if (!identify(m) || !program(m, &written))
        return;
    log(tr("Процесс загрузки завершен, передано") + QStringLiteral(" ") + QString::number(written)
        + QStringLiteral(" ") + tr("байт."));
    emit m->Chk();
    log(tr("Процесс проверки запущен"));
    emit m->Cnt(0);
    if (!verify(m) || !release(m))
        return;
    log(tr("Проверка данных завершена."));
    emit m->Stp();
}
