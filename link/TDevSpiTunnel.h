#pragma once

#include <QtGlobal>
#include <functional>

// One SPI transaction with the controller's flash through the tunnel command
// (Id 0, Op 1): the command header and the SPI bytes (opcode, 24-bit address
// high byte first, data; never swapped) go out in one write, the reply comes
// back in one read into the same buffer. Only the transport results are
// tested, plus, where reply bytes are wanted, that the reply holds them.
class TDevSpiTunnel
{
public:
    using Send = std::function<int(const quint8 *data, int len)>;
    using Receive = std::function<int(quint8 *data, int len)>;

    // Opcodes of the flash.
    enum : quint8 {
        OpProgram = 0x02,     // PP, page program
        OpRead = 0x03,        // READ
        OpStatus = 0x05,      // RDSR, read status register
        OpWriteEnable = 0x06, // WREN
        OpPageErase = 0xDB    // PE, erase one 256-byte page
    };

    enum : int {
        HeaderSize = 8,
        AddressBytes = 3,
        PageSize = 256,
        ChunkMax = 256,        // data bytes of one READ or PP
        ChunkReserve = 10      // transfer size minus this is the chunk below 266
    };
    static const quint16 CmdId = 0;
    static const quint8 CmdOp = 1;
    static const quint8 CmdCh = 0;

    struct Result
    {
        enum Stage { Done, SendFailed, ReceiveFailed };
        Stage stage = Done;
        int code = 0;      // transport result of the failing side
        bool ok() const { return stage == Done; }
    };

    // buffer: the link's command buffer of bufferSize bytes; transferSize:
    // the controller's transfer size, the most one read takes.
    TDevSpiTunnel(quint8 *buffer, int bufferSize, quint32 transferSize, Send send, Receive receive);

    // Data bytes of one READ or PP: 256 above a transfer size of 265, else
    // the transfer size minus 10 (at least 1; a connect never accepts a
    // transfer size that small).
    static int chunkLimit(quint32 transferSize);
    int chunkLimit() const { return chunkLimit(txSize); }

    // Sends opcode, the address when `addressed`, then n bytes of data, and
    // asks for `want` reply bytes. A reply shorter than 8 + want bytes is a
    // receive failure whose code is the number of bytes received.
    Result transact(quint8 opcode, bool addressed, quint32 address, const quint8 *data, int n, int want);

    // Reply bytes of the last transaction, after the reply's header.
    const quint8 *reply() const { return buf + HeaderSize; }

private:
    quint8 *buf;
    int bufSize;
    quint32 txSize;
    Send send;
    Receive receive;
};
