/*
 * Imitates a microcontroller's serial bootloader behind two commands of the simulated controller,
 * one moving its reset and boot lines, the other carrying bytes in and answers out. Bytes pass one
 * at a time through a state machine: a reset released with the boot line high, a sync byte, a
 * command with its complement, then the frames that command expects. State lasts between tunnel
 * commands, so a frame may arrive in pieces. Positive answers go through answer(), where faults
 * strike, and flash changes only after it returns true. The handlers run with the simulator's lock
 * held, so the methods behind them take none.
 */
#include "TSimMcuBootloader.h"

#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;

const quint8 LineOp = 6;
const quint8 TunnelOp = 7;
const quint16 NrstBit = 0x0040;
const quint16 Boot0Bit = 0x0080;

const quint8 CmdSync = 0x7F;
const quint8 CmdGet = 0x00;
const quint8 CmdGetVersion = 0x01;
const quint8 CmdGetId = 0x02;
const quint8 CmdRead = 0x11;
const quint8 CmdWrite = 0x31;
const quint8 CmdErase = 0x44;
const quint8 Version = 0x31;
const quint8 Supported[] = {0x00, 0x01, 0x02, 0x11, 0x21, 0x31, 0x44, 0x63, 0x73, 0x82, 0x92};
const quint8 ProductId[] = {0x04, 0x13};
const int SectorCount = 12;
// Holds one entry more than there are sectors, so sector s runs from entry s up to, but not
// including, entry s + 1. Sector 4 is 0x08010000 to 0x0801FFFF, 64 KiB.
const quint32 SectorFirst[SectorCount + 1] = {
    0x08000000, 0x08004000, 0x08008000, 0x0800C000, 0x08010000, 0x08020000, 0x08040000,
    0x08060000, 0x08080000, 0x080A0000, 0x080C0000, 0x080E0000, 0x08100000,
};
const quint16 MassErase = 0xFFFF;
const quint16 SpecialErase = 0xFFF0;

quint8 xorOf(const QByteArray &b, int n)
{
    quint8 x = 0;
    for (int i = 0; i < n; ++i)
        x ^= quint8(b[i]);
    return x;
}

QString hex(quint32 v, int width)
{
    return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
}

const char *phaseName(TSimMcuBootloader::Phase p)
{
    return p == TSimMcuBootloader::Command ? "command" : p == TSimMcuBootloader::Address ? "address" : "payload";
}
}

TSimMcuBootloader::TSimMcuBootloader(TSimController &c) : ctl(c), mem(size_t(FlashSize), 0xFF)
{
    ctl.setHandler(0, LineOp, [this](const TSimCommand &cmd) {
        lines(cmd.data);
        return TSimReply::echo(cmd);
    });
    ctl.setHandler(0, TunnelOp, [this](const TSimCommand &cmd) {
        TSimReply r = TSimReply::echo(cmd);
        // Only these exact four bytes end the session; they are not fed to the bootloader or
        // counted by exchanges().
        if (cmd.data == QByteArray::fromHex("0000FFFF")) {
            // The controller's end of the bootloader session: the MCU is
            // released from its lines and starts its application.
            note(QStringLiteral("release"));
            state = App;
            buf.clear();
            return r;
        }
        // answer() sets this flag when a Slow fault strikes, so it is cleared before the exchange
        // and read after it. One slow answer delays the whole reply.
        late = false;
        r.data = exchange(cmd.data);
        r.late = late;
        return r;
    });
}

TSimMcuBootloader::~TSimMcuBootloader()
{
    // The handlers hold this object's address, so they must go before it does; the controller
    // therefore has to outlive the model.
    ctl.setHandler(0, LineOp, {});
    ctl.setHandler(0, TunnelOp, {});
}

void TSimMcuBootloader::addFault(const Fault &f)
{
    Lock lk(TSimUsb::mutex());
    faults.append(f);
    seen.append(0);
}

QByteArray TSimMcuBootloader::flash(quint32 a, int n) const
{
    Lock lk(TSimUsb::mutex());
    if (a < FlashBase || n < 0 || a - FlashBase + quint32(n) > quint32(FlashSize))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(mem.data()) + (a - FlashBase), n);
}

QStringList TSimMcuBootloader::events() const
{
    Lock lk(TSimUsb::mutex());
    return log;
}

QStringList TSimMcuBootloader::events(const QString &prefix) const
{
    Lock lk(TSimUsb::mutex());
    QStringList out;
    for (const QString &e : log)
        if (e.startsWith(prefix))
            out << e;
    return out;
}

void TSimMcuBootloader::clearEvents()
{
    Lock lk(TSimUsb::mutex());
    log.clear();
}

int TSimMcuBootloader::exchanges() const
{
    Lock lk(TSimUsb::mutex());
    return tunnel;
}

int TSimMcuBootloader::overwrites() const
{
    Lock lk(TSimUsb::mutex());
    return overwritten;
}

bool TSimMcuBootloader::synced() const
{
    Lock lk(TSimUsb::mutex());
    return state == Idle || state == Complement || state == Collect;
}

void TSimMcuBootloader::note(const QString &e)
{
    log << e;
}

void TSimMcuBootloader::lines(const QByteArray &data)
{
    if (data.size() < 4)
        return;
    const auto *p = reinterpret_cast<const quint8 *>(data.constData());
    const quint16 mask = quint16((p[0] << 8) | p[1]);
    const quint16 value = quint16((p[2] << 8) | p[3]);
    note(QStringLiteral("lines ") + hex(mask, 4) + QStringLiteral(" ") + hex(value, 4));
    // A line counts only if its mask bit is set. Mask 00C0 with value 0080 enters reset; 00C0 with
    // 00C0 then leaves it and waits for sync. Mask 0040 with value 0040 starts the application
    // instead, because the boot line is read only from the command that ends the reset.
    if ((mask & NrstBit) && !(value & NrstBit)) {
        state = Reset;
    } else if ((mask & NrstBit) && state == Reset) {
        state = (mask & Boot0Bit) && (value & Boot0Bit) ? WaitSync : App;
        buf.clear();
    }
}

QByteArray TSimMcuBootloader::exchange(const QByteArray &in)
{
    ++tunnel;
    QByteArray out;
    for (char c : in)
        feed(quint8(c), &out);
    // A sync byte alone to a synced bootloader.
    if (state == Complement && cmd == CmdSync) {
        // In Idle, 0x7F is taken as a command byte waiting for its complement. If the exchange
        // ends there, it is refused at once; other commands may get their complement in the next
        // exchange.
        out.append(char(Nack));
        state = Idle;
    }
    return out;
}

void TSimMcuBootloader::feed(quint8 b, QByteArray *out)
{
    switch (state) {
    case App:
    case Reset:
        return;
    case WaitSync:
        if (b != CmdSync)
            return;
        cmd = CmdSync;
        if (answer(out, Command)) {
            note(QStringLiteral("sync"));
            state = Idle;
        } else {
            // A Nak or Silent fault leaves Idle behind, which would count as synced; the host has
            // to send the sync byte again.
            state = WaitSync;
        }
        return;
    case Idle:
        cmd = b;
        state = Complement;
        return;
    case Complement:
        if (quint8(cmd ^ b) != 0xFF) {
            refuse(out);
            return;
        }
        command(cmd, out);
        return;
    case Collect:
        buf.append(char(b));
        if (buf.size() == need)
            collected(out);
        return;
    }
}

void TSimMcuBootloader::command(quint8 c, QByteArray *out)
{
    state = Idle;
    switch (c) {
    case CmdGet: {
        QByteArray more;
        // The count is one less than the bytes up to the closing Ack: version plus 11 commands is
        // 12, so 11 is sent. answer() puts another Ack in front.
        more.append(char(sizeof Supported));
        more.append(char(Version));
        more.append(reinterpret_cast<const char *>(Supported), int(sizeof Supported));
        more.append(char(Ack));
        if (answer(out, Command, more))
            note(QStringLiteral("get"));
        return;
    }
    case CmdGetVersion:
        if (answer(out, Command, QByteArray::fromHex("310000") + char(Ack)))
            note(QStringLiteral("version"));
        return;
    case CmdGetId: {
        QByteArray more(1, char(sizeof ProductId - 1));
        more.append(reinterpret_cast<const char *>(ProductId), int(sizeof ProductId));
        more.append(char(Ack));
        if (answer(out, Command, more))
            note(QStringLiteral("id"));
        return;
    }
    case CmdRead:
        if (answer(out, Command))
            expect(ReadAddr, 5);
        return;
    case CmdWrite:
        if (answer(out, Command))
            expect(WriteAddr, 5);
        return;
    case CmdErase:
        if (answer(out, Command))
            expect(EraseCount, 2);
        return;
    default:
        refuse(out);
        return;
    }
}

void TSimMcuBootloader::expect(Frame f, int n)
{
    state = Collect;
    frame = f;
    need = n;
    // Clears what was collected, so a caller whose checksum covers earlier bytes has to put them
    // back, as the WriteLen and EraseCount cases do.
    buf.clear();
}

bool TSimMcuBootloader::addressOk(bool aligned)
{
    // The fifth byte is the XOR of the four address bytes: 08 00 40 00 needs 48. The address is
    // kept in addr for the frame that follows.
    if (xorOf(buf, 4) != quint8(buf[4]))
        return false;
    const auto *p = reinterpret_cast<const quint8 *>(buf.constData());
    addr = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
    return addr >= FlashBase && addr < FlashBase + quint32(FlashSize) && (!aligned || addr % 4 == 0);
}

void TSimMcuBootloader::collected(QByteArray *out)
{
    const auto *p = reinterpret_cast<const quint8 *>(buf.constData());
    state = Idle;
    switch (frame) {
    case ReadAddr:
    case WriteAddr:
        if (!addressOk(frame == WriteAddr)) {
            refuse(out);
        } else if (answer(out, Address)) {
            if (frame == ReadAddr)
                expect(ReadCount, 2);
            else
                expect(WriteLen, 1);
        }
        return;
    case ReadCount: {
        const int n = p[0] + 1;
        // The second byte must be the complement of the first. addressOk() has already ruled out
        // an address below FlashBase, so the subtraction cannot wrap.
        if (quint8(p[0] ^ p[1]) != 0xFF || addr - FlashBase + quint32(n) > quint32(FlashSize)) {
            refuse(out);
            return;
        }
        const QByteArray data(reinterpret_cast<const char *>(mem.data()) + (addr - FlashBase), n);
        if (answer(out, Payload, data))
            note(QStringLiteral("read ") + hex(addr, 8) + QStringLiteral(" ") + QString::number(n));
        return;
    }
    case WriteLen:
        writeLen = p[0] + 1;
        // The frame is the length byte, the data and a checksum over both. Length byte 03 means 4
        // data bytes and 6 in total, of which the first is put back below.
        expect(WriteData, writeLen + 2);
        buf = QByteArray(1, char(writeLen - 1));
        return;
    case WriteData: {
        const int n = writeLen;
        const bool ok = xorOf(buf, n + 1) == quint8(buf[n + 1]) && n % 4 == 0
            && addr - FlashBase + quint32(n) <= quint32(FlashSize);
        if (!ok) {
            refuse(out);
            return;
        }
        if (!answer(out, Payload))
            return;
        for (int i = 0; i < n; ++i) {
            quint8 &cell = mem[addr - FlashBase + quint32(i)];
            if (cell != 0xFF)
                ++overwritten;
            // Programming can only clear bits, as in real flash: 0x0F over 0xF0 leaves 0x00. A
            // cell that was not erased is counted even if its value stays the same.
            cell &= p[1 + i];
        }
        note(QStringLiteral("write ") + hex(addr, 8) + QStringLiteral(" ") + QString::number(n));
        return;
    }
    case EraseCount: {
        const QByteArray head = buf;
        const quint16 count = quint16((p[0] << 8) | p[1]);
        eraseCount = count;
        // The count is one less than the number of sectors: 00 01 announces two, so 2 + 4 + 1 = 7
        // bytes. A special code is followed by its checksum alone, 3 bytes in total.
        expect(EraseList, count >= SpecialErase ? 3 : 2 + 2 * (count + 1) + 1);
        buf = head;
        return;
    }
    case EraseList: {
        const int n = buf.size() - 1;
        if (xorOf(buf, n) != quint8(buf[n])) {
            refuse(out);
            return;
        }
        QList<int> sectors;
        if (eraseCount == MassErase) {
            for (int s = 0; s < SectorCount; ++s)
                sectors << s;
        } else if (eraseCount >= SpecialErase) {
            refuse(out);
            return;
        } else {
            for (int i = 2; i + 1 < n; i += 2)
                sectors << ((p[i] << 8) | p[i + 1]);
        }
        // The whole list is checked before anything is erased, so one bad number leaves the flash
        // untouched and SectorFirst is not read past its end.
        for (int s : sectors) {
            if (s >= SectorCount) {
                refuse(out);
                return;
            }
        }
        if (!answer(out, Payload))
            return;
        for (int s : sectors) {
            std::fill(mem.begin() + (SectorFirst[s] - FlashBase), mem.begin() + (SectorFirst[s + 1] - FlashBase),
                      quint8(0xFF));
            note(QStringLiteral("erase ") + QString::number(s));
        }
        return;
    }
    }
}

void TSimMcuBootloader::refuse(QByteArray *out)
{
    out->append(char(Nack));
    state = Idle;
    buf.clear();
}

bool TSimMcuBootloader::answer(QByteArray *out, Phase p, QByteArray more)
{
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &f = faults.at(i);
        if (f.cmd != cmd || f.phase != p)
            continue;
        // Counts the matching answers, hit or not. Nak and Silent return at once, so faults later
        // in the list do not count this answer; after Slow the search goes on.
        const int n = seen[i]++;
        if (n < f.skip || n >= f.skip + f.times)
            continue;
        const QString where = hex(cmd, 2) + QStringLiteral(" ") + QLatin1String(phaseName(p));
        if (f.kind == Fault::Nak) {
            note(QStringLiteral("nack ") + where);
            refuse(out);
            return false;
        }
        if (f.kind == Fault::Slow) {
            note(QStringLiteral("slow ") + where);
            late = true;
            continue;
        }
        if (f.kind == Fault::Silent) {
            note(QStringLiteral("silent ") + where);
            state = Idle;
            buf.clear();
            return false;
        }
        // The remaining kind inverts one byte of the answer, 0x31 becoming 0xCE. Offset 0 is the
        // first byte after the leading Ack, and an offset outside the data changes nothing. Only
        // this copy is altered, not the flash.
        if (f.offset >= 0 && f.offset < more.size())
            more[f.offset] = char(~quint8(more[f.offset]));
    }
    out->append(char(Ack));
    out->append(more);
    return true;
}
