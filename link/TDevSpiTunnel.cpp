/*
 * Builds a command in the shared buffer, sends it and receives the reply over it. The bytes at
 * reply() therefore last only until the next transact().
 */
#include "link/TDevSpiTunnel.h"

#include <algorithm>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevCmdHdr.h"

namespace {
const int UsbErrInvalid = -22; // a transaction that does not fit the buffer
}

TDevSpiTunnel::TDevSpiTunnel(quint8 *buffer, int bufferSize, quint32 transferSize, Send s, Receive r)
    : buf(buffer), bufSize(bufferSize), txSize(transferSize), send(std::move(s)), receive(std::move(r))
{
}

int TDevSpiTunnel::chunkLimit(quint32 transferSize)
{
    // A transfer size of 266 gives 256, 265 gives 255 and 64 gives 54.
    if (transferSize > quint32(ChunkMax + ChunkReserve - 1))
        return ChunkMax;
    return std::max(1, int(transferSize) - ChunkReserve);
}

TDevSpiTunnel::Result TDevSpiTunnel::transact(quint8 opcode, bool addressed, quint32 address,
                                              const quint8 *data, int n, int want)
{
    Result res;
    const int spiBytes = 1 + (addressed ? AddressBytes : 0) + std::max(n, 0);
    const int readMax = std::min(int(txSize), bufSize);
    // Tested before the buffer is touched. A 256-byte program has 1 + 3 + 256 = 260 SPI bytes and
    // needs 268 with the header.
    if (HeaderSize + spiBytes > bufSize || want < 0 || HeaderSize + want > readMax) {
        res.stage = Result::SendFailed;
        res.code = UsbErrInvalid;
        return res;
    }
    TDevCmdHdr::make(CmdId, CmdOp, CmdCh, quint16(spiBytes), quint16(want)).store(buf);
    // Swapped before the SPI bytes are added, which must keep their order.
    swapBytes16(buf, buf, HeaderSize);
    quint8 *p = buf + HeaderSize;
    *p++ = opcode;
    if (addressed) {
        *p++ = quint8(address >> 16);
        *p++ = quint8(address >> 8);
        *p++ = quint8(address);
    }
    if (n > 0)
        std::memcpy(p, data, size_t(n));
    int r = send(buf, HeaderSize + spiBytes);
    if (r < 0) {
        res.stage = Result::SendFailed;
        res.code = r;
        return res;
    }
    r = receive(buf, readMax);
    // With want = 1, a reply of 8 bytes fails with code 8, so callers must test ok() and not the
    // sign of the code.
    if (r < 0 || (want > 0 && r < HeaderSize + want)) {
        res.stage = Result::ReceiveFailed;
        res.code = r;
    }
    return res;
}
