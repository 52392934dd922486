#pragma once

#include <QString>
#include <functional>

class TDevSpiTunnel;
class TMem;

// Writes one block into the controller's SPI flash and reads it back:
// each 256-byte page is erased right before its first chunk, chunks never
// cross a page and are odd-sized unless a whole page, and the status
// register paces the programming. Progress and the outcome go out through
// the block's TMem: Stt, Cnt, Chk, Cnt, then Stp or Err.
class TDevFlashLoader
{
public:
    using Pause = std::function<void(int ms)>;
    using Log = std::function<void(const QString &line)>;

    // Fixed waits of the controller's flash.
    static const int StatusPollMs = 5;
    static const int EraseWaitMs = 50;
    static const int ReadBackWaitMs = 10;
    // Status polls before the flash counts as hung (about 3 s).
    static const int StatusPollLimit = 600;
    static const quint32 FlashEnd = 0x80000;   // 512 KiB
    static const quint8 StatusBusy = 0x01;     // write in progress

    TDevFlashLoader(TDevSpiTunnel &spi, Pause pause, Log log);

    // Programs and verifies m->length bytes of m->data at m->base.
    void run(TMem *m, quint16 model);

    // Wait after programming n bytes: 1 ms, 2 ms for a whole page.
    static int programWaitMs(int n) { return n / 256 + 1; }

private:
    bool waitReady();
    bool step(quint8 opcode, bool addressed, quint32 address, const quint8 *data, int n, int want);
    bool program(TMem *m);
    bool verify(TMem *m, quint32 *errors);

    TDevSpiTunnel &spi;
    Pause pause;
    Log log;
};
