#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

class TMem;

// Loads MCU firmware through the controller: restarts the MCU into its
// serial system-memory bootloader with the line command (Id 0, Op 6), speaks
// that bootloader's protocol through the UART tunnel (Id 0, Op 7), erases,
// writes and verifies the MCU flash from the TMem's base, then releases the
// MCU. Progress and the outcome go out through the TMem: Stt, Cnt, Chk,
// Cnt, then Stp or Err; every failure leaves its log line.
class TDevMcuLoader
{
    Q_DECLARE_TR_FUNCTIONS(TDevMcuLoader)

public:
    // One raw exchange of the link on its command buffer: header (and with
    // swapAll the n data bytes) to wire order, written with n data bytes;
    // the reply read back into the buffer with its header in host order.
    // The bytes read, or a negative transport result.
    using Exchange = std::function<int(int n, bool swapAll)>;
    using Pause = std::function<void(int ms)>;
    using Log = std::function<void(const QString &line)>;

    static const int ResetHoldMs = 50;
    static const int BootStartMs = 100;
    static const int StepAttempts = 5;

    // buffer: the link's command buffer (8-byte header, then data) of
    // bufferSize bytes; transferSize: the controller's transfer size.
    TDevMcuLoader(quint8 *buffer, int bufferSize, quint32 transferSize, Exchange exchange, Pause pause, Log log,
                  bool verbose);

    void run(TMem *m, quint16 model);

    // One bootloader command: cmd and its complement (the sync byte alone);
    // true on an ACK. Failures are logged.
    bool command(quint8 cmd);
    // The n bytes already in the data area and their checksum; true on an ACK.
    bool packet(quint16 n);
    quint8 *data() const { return buf + HeaderSize; }

private:
    static const int HeaderSize = 8;

    bool lines(quint16 mask, quint16 value, const char *name);
    bool repeated(TMem *m, const std::function<bool()> &step);
    bool identify(TMem *m);
    bool program(TMem *m, quint32 *written);
    bool verify(TMem *m);
    bool release(TMem *m);
    // Checks the reply of `got` bytes; the failure line, or empty on ACK.
    QString fault(const QString &what, quint8 sent, int got);

    quint8 *buf;
    int bufSize;
    int limit;          // tunnel chunk limit of the transfer size
    Exchange exchange;
    Pause pause;
    Log log;
    bool verbose;
    int replyBytes = 0;     // usable data bytes of the last tunnel reply
};
