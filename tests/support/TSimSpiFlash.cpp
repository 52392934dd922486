/*
 * Models a NOR flash as a byte array driven by SPI transactions. The handler set by attach passes
 * each command's bytes to transact, which decodes the opcode, writes a trace line and changes or
 * reads the array. Erase and program both pass through startWrite, which applies the write-enable
 * and busy rules. Time is counted in status reads, not in milliseconds, so a busy flash becomes
 * ready only by being polled.
 */
#include "TSimSpiFlash.h"

#include <mutex>

#include "TSimCommand.h"
#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

const quint8 OpProgram = 0x02;
const quint8 OpRead = 0x03;
const quint8 OpStatus = 0x05;
const quint8 OpWriteEnable = 0x06;
const quint8 OpPageErase = 0xDB;
const int AddressBytes = 3;

// Reads the three bytes after the opcode, high byte first, so the caller must have checked for at
// least four bytes. 06 00 00 gives 0x60000.
quint32 addressOf(const QByteArray &spi)
{
    const auto *p = reinterpret_cast<const quint8 *>(spi.constData());
    return (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

QString hex(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}
}

TSimSpiFlash::TSimSpiFlash() : mem(Size, char(0xFF))
{
}

void TSimSpiFlash::attach(TSimController &ctl)
{
    // The handler keeps this object's address, so the flash must outlive the controller's use of
    // it.
    ctl.setHandler(0, 1, [this](const TSimCommand &c) {
        TSimReply r = TSimReply::echo(c);
        r.data = transact(c.data, c.RdS);
        return r;
    });
}

QByteArray TSimSpiFlash::bytes(quint32 address, int n) const
{
    Lock lk(TSimUsb::mutex());
    QByteArray out(n, '\0');
    // Goes through readByte, so a stuck byte shows its fixed value here just as it does over SPI.
    for (int i = 0; i < n; ++i)
        out[i] = char(readByte(address + quint32(i)));
    return out;
}

void TSimSpiFlash::load(quint32 address, const QByteArray &b)
{
    Lock lk(TSimUsb::mutex());
    for (int i = 0; i < b.size(); ++i)
        mem[int((address + quint32(i)) % Size)] = b[i];
}

void TSimSpiFlash::fill(quint8 value)
{
    Lock lk(TSimUsb::mutex());
    mem.fill(char(value));
}

void TSimSpiFlash::setBusyPolls(int polls)
{
    Lock lk(TSimUsb::mutex());
    busyPolls = polls;
}

void TSimSpiFlash::setStuckBusy(bool on)
{
    Lock lk(TSimUsb::mutex());
    stuckBusy = on;
}

void TSimSpiFlash::setStuckByte(quint32 address, quint8 value)
{
    Lock lk(TSimUsb::mutex());
    // Kept apart from the array, so erases and programs still change the cell underneath while
    // reads return the fixed value.
    stuck[address % Size] = value;
}

QStringList TSimSpiFlash::trace() const
{
    Lock lk(TSimUsb::mutex());
    return lines;
}

void TSimSpiFlash::note(const QString &line)
{
    Lock lk(TSimUsb::mutex());
    lines << line;
}

void TSimSpiFlash::clearTrace()
{
    Lock lk(TSimUsb::mutex());
    lines.clear();
}

int TSimSpiFlash::erases() const
{
    Lock lk(TSimUsb::mutex());
    return eraseCount;
}

int TSimSpiFlash::programs() const
{
    Lock lk(TSimUsb::mutex());
    return programCount;
}

int TSimSpiFlash::refused() const
{
    Lock lk(TSimUsb::mutex());
    return refusedCount;
}

quint8 TSimSpiFlash::readByte(quint32 address) const
{
    const quint32 a = address % Size;
    const auto it = stuck.find(a);
    return it != stuck.end() ? it.value() : quint8(mem.at(int(a)));
}

// Gate for erase and program. WEL is cleared even when the command is refused, so each attempt
// needs its own write enable. An accepted command starts the busy period.
bool TSimSpiFlash::startWrite(const char *what)
{
    const bool busy = stuckBusy || busyLeft > 0;
    const bool ok = !busy && (status & StatusWel);
    status &= quint8(~StatusWel);
    if (!ok) {
        ++refusedCount;
        lines << QStringLiteral("refused ") + QLatin1String(what);
        return false;
    }
    busyLeft = busyPolls;
    return true;
}

QByteArray TSimSpiFlash::transact(const QByteArray &spi, int want)
{
    if (spi.isEmpty())
        return QByteArray();
    const quint8 op = quint8(spi.at(0));
    // Commands with an address need the opcode and three more bytes; shorter ones return early,
    // without a trace line or a refusal count.
    const bool addressed = spi.size() >= 1 + AddressBytes;
    switch (op) {
    case OpStatus: {
        lines << QStringLiteral("RDSR");
        // Taken before the countdown, so setBusyPolls(2) gives two busy answers after a write and
        // a ready one on the third read.
        const bool busy = stuckBusy || busyLeft > 0;
        if (busyLeft > 0)
            --busyLeft;
        return QByteArray(1, char(busy ? (status | StatusBusy) : (status & ~StatusBusy)));
    }
    case OpWriteEnable:
        lines << QStringLiteral("WREN");
        // A write enable sent while busy is traced but has no effect, so the next erase or program
        // is refused unless another one follows.
        if (!stuckBusy && busyLeft == 0)
            status |= StatusWel;
        return QByteArray();
    case OpPageErase: {
        if (!addressed)
            return QByteArray();
        const quint32 a = addressOf(spi);
        lines << QStringLiteral("PE ") + hex(a);
        if (startWrite("PE")) {
            // Rounds down to the page start, so any address in a page erases all of it: 0x601FF
            // erases from 0x60100.
            const quint32 page = (a % Size) & ~quint32(PageSize - 1);
            for (int i = 0; i < PageSize; ++i)
                mem[int(page) + i] = char(0xFF);
            ++eraseCount;
        }
        return QByteArray();
    }
    case OpProgram: {
        if (!addressed)
            return QByteArray();
        const quint32 a = addressOf(spi);
        const QByteArray data = spi.mid(1 + AddressBytes);
        lines << QStringLiteral("PP ") + hex(a) + QStringLiteral(" ") + QString::number(data.size());
        if (startWrite("PP")) {
            const quint32 page = (a % Size) & ~quint32(PageSize - 1);
            for (int i = 0; i < data.size(); ++i) {
                // Only the offset within the page advances. A program of 32 bytes at 0x600F0 puts
                // its first 16 at the page end and the rest from 0x60000.
                const int at = int(page + (a + quint32(i)) % PageSize);
                // Bits can only go from 1 to 0: writing 0xF0 over 0x0F leaves 0x00.
                mem[at] = char(quint8(mem.at(at)) & quint8(data.at(i)));
            }
            ++programCount;
        }
        return QByteArray();
    }
    case OpRead: {
        if (!addressed)
            return QByteArray();
        const quint32 a = addressOf(spi);
        lines << QStringLiteral("READ ") + hex(a) + QStringLiteral(" ") + QString::number(want);
        QByteArray out(want, '\0');
        for (int i = 0; i < want; ++i)
            out[i] = char(readByte(a + quint32(i)));
        return out;
    }
    default:
        lines << QStringLiteral("op ") + hex(op);
        return QByteArray();
    }
}
