#pragma once

// The MCU behind the simulated controller: its reset lines (line command
// Id 0, Op 6: a mask word and a value word, bit 0x40 reset released, bit
// 0x80 boot pin high) and its serial system-memory bootloader behind the
// UART tunnel (Id 0, Op 7): sync 0x7F, commands with their complement, ACK
// 0x79 / NACK 0x1F, XOR checksums (a single byte with its complement); Get,
// Get Version, Get ID, Read Memory, Write Memory, Extended Erase over 1 MiB
// of flash from 0x08000000 in the twelve sectors of the STM32F4 layout.
//
// One tunnel exchange feeds its bytes to the bootloader; the reply carries
// every byte it answered. Released from reset with the boot pin low, or
// never reset, the MCU runs its application and answers nothing. A synced
// bootloader answers a lone sync byte with NACK.
//
// Faults are an explicit list, each hitting one answer point (command byte,
// phase) after `skip` passes, `times` times: a NACK, no answer at all, or a
// corrupted byte in the data of a Read Memory answer. Write Memory programs
// like NOR flash (bits only cleared); bytes programmed without an erase are
// counted.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <vector>

class TSimController;

class TSimMcuBootloader
{
public:
    static const quint32 FlashBase = 0x08000000;
    static const int FlashSize = 0x100000;
    static const quint8 Ack = 0x79;
    static const quint8 Nack = 0x1F;

    // Where the bootloader answers: after the command byte and its
    // complement (or the sync byte), after the address packet, after the
    // payload (write data, erase list, read count).
    enum Phase { Command, Address, Payload };

    struct Fault
    {
        enum Kind {
            Nak,      // answers NACK, the frame is dropped
            Silent,   // answers nothing, the frame is dropped
            Corrupt,  // Read Memory data byte `offset` arrives inverted
            Slow      // answers as usual, but only after the tunnel read
                      // has timed out: the next read takes it
        };
        Kind kind = Nak;
        int cmd = 0;
        Phase phase = Command;
        int skip = 0;
        int times = 1;
        int offset = 0;

        static Fault make(Kind k, int cmd, Phase p, int skip = 0, int times = 1)
        {
            Fault f;
            f.kind = k;
            f.cmd = cmd;
            f.phase = p;
            f.skip = skip;
            f.times = times;
            return f;
        }
    };

    explicit TSimMcuBootloader(TSimController &ctl);
    ~TSimMcuBootloader();
    TSimMcuBootloader(const TSimMcuBootloader &) = delete;
    TSimMcuBootloader &operator=(const TSimMcuBootloader &) = delete;

    void addFault(const Fault &f);

    QByteArray flash(quint32 addr, int n) const;
    // "lines 30C0 0080", "release" (the tunnel exchange 00 00 FF FF, after
    // which the MCU runs its application), "sync", "get", "version", "id",
    // "erase 1", "write 08003F80 124", "read 08000000 128",
    // "nack <cmd> <phase>", "silent <cmd> <phase>", "slow <cmd> <phase>", in order.
    QStringList events() const;
    QStringList events(const QString &prefix) const;
    void clearEvents();
    int exchanges() const;     // tunnel exchanges
    int overwrites() const;    // bytes written that were not erased
    bool synced() const;

private:
    enum State { App, Reset, WaitSync, Idle, Complement, Collect };
    enum Frame { ReadAddr, ReadCount, WriteAddr, WriteLen, WriteData, EraseCount, EraseList };

    QByteArray exchange(const QByteArray &in);
    void lines(const QByteArray &data);
    void feed(quint8 b, QByteArray *out);
    void command(quint8 c, QByteArray *out);
    void collected(QByteArray *out);
    // Answers ACK and `more`, or what a fault says; false when the frame ends.
    bool answer(QByteArray *out, Phase p, QByteArray more = QByteArray());
    void refuse(QByteArray *out);
    void expect(Frame f, int n);
    bool addressOk(bool aligned);
    void note(const QString &e);

    TSimController &ctl;
    std::vector<quint8> mem;
    QList<Fault> faults;
    QList<int> seen;
    QStringList log;
    State state = App;
    Frame frame = ReadAddr;
    quint8 cmd = 0;
    QByteArray buf;
    int need = 0;
    quint32 addr = 0;
    int writeLen = 0;
    int eraseCount = 0;
    int tunnel = 0;
    int overwritten = 0;
    bool late = false;       // the answer of this exchange comes late
};
