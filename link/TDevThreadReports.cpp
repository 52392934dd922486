// Status reports of the controller: general, port, network and network
// channel reports, and their resets.
#include "link/TDevThread.h"

#include <algorithm>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"

namespace {
const int IdentSize = int(sizeof(TDevIdent));

// One command of the general report and where its reply goes.
struct GeneralPart
{
    quint16 Id;
    quint8 Op;
    int offset;
    int max;
};
// Offsets leave no gaps: 28+16=44, 44+32=76 and 76+28=104, the whole NtGeneralSize; for the short
// layout 28+8=36 and 36+28=64. A changed max has to move the offsets after it and the total size.
const GeneralPart NtParts[] = {{0, 5, 28, 16}, {6, 2, 44, 32}, {1, 3, 76, 28}};
const GeneralPart LtParts[] = {{0, 5, 28, 8}, {1, 3, 36, 28}};
const int NtGeneralSize = 104;
const int LtGeneralSize = 64;

const int PortCount = 2;
const int PortDataMax = 516;
const int PortReportSize = 544;
const int NetUnit = 4;
const int NetDataMax = 2000;
const int NetChCount = 8;
const int JitterUnit = 9;
const int NetChDataMax = 1000;

// Reply data words (big-endian) to host order; an odd last byte as received.
void takeWords(const quint8 *src, quint8 *dst, int n)
{
    // Five bytes 11 22 33 44 55 become 22 11 44 33 55.
    swapBytes16(src, dst, unsigned(n));
    if (n % 2)
        dst[n - 1] = src[n - 1];
}

// Without a bank the record is dropped silently.
void putRecord(TDevFifoBank *bank, int index, const void *rec, int len)
{
    if (bank)
        bank->fifo(index)->Put(rec, quint16(len));
}
}

// Builds one record from the identification and the replies of two or three commands. A failed
// command abandons the record, while an empty reply leaves its part zero and the record still goes
// out.
void TDevThread::reportGeneral()
{
    if (!isOpen())
        return;
    quint8 rec[NtGeneralSize] = {};
    const TDevIdent id = ident();
    std::memcpy(rec, &id, IdentSize);
    // The lowest bit of the first identification byte selects the table and with it the record
    // length.
    const bool nt = (rec[0] & 1) != 0;
    const GeneralPart *parts = nt ? NtParts : LtParts;
    const int count = nt ? int(std::size(NtParts)) : int(std::size(LtParts));
    for (int i = 0; i < count; ++i) {
        const GeneralPart &p = parts[i];
        const int got = command(p.Id, p.Op, 0);
        if (got < 0)
            return;
        // The reply has to be taken out of cmdBuf before the next command reuses it; the cut at
        // max keeps a long reply out of the next part.
        takeWords(cmdBuf + HeaderSize, rec + p.offset, std::min(replySize(got), p.max));
    }
    putRecord(fifos, TDevFifoBank::General, rec, nt ? NtGeneralSize : LtGeneralSize);
}

void TDevThread::resetGeneral()
{
    if (!isOpen())
        return;
    // The resets run in order and stop at the first failure, so a later unit is not reset after an
    // earlier one failed.
    if (command(0, 4, 0) < 0 || command(6, 1, 0) < 0)
        return;
    command(1, 2, 0);
}

void TDevThread::reportPort(quint8 port)
{
    if (!isOpen() || port >= PortCount)
        return;
    const int got = command(7, 2, port);
    if (got < 0)
        return;
    const TDevCmdHdr h = header();
    const int n = replySize(got);
    // A reply for another port, or one whose header announces 0 or more than 516 bytes, is dropped
    // whole and not cut to fit.
    if (h.Ch != port || h.RdS < 1 || h.RdS > PortDataMax || n < 1)
        return;
    // The record has a fixed length of 544, 28 more than the largest data, and a shorter reply
    // leaves zeros at its end.
    quint8 rec[PortReportSize] = {};
    const TDevIdent id = ident();
    std::memcpy(rec, &id, IdentSize);
    takeWords(cmdBuf + HeaderSize, rec + IdentSize, n);
    putRecord(fifos, TDevFifoBank::Port0 + port, rec, PortReportSize);
}

void TDevThread::resetPort(quint8 port)
{
    if (isOpen() && port < PortCount)
        command(7, 1, port);
}

void TDevThread::reportNet()
{
    if (!isOpen())
        return;
    const int got = command(NetUnit, 2, 0);
    if (got < 0)
        return;
    const int n = replySize(got);
    if (header().RdS < 1 || header().RdS > NetDataMax || n < 1)
        return;
    // Not cleared, since just the n + 4 bytes filled below are put; the length of this record
    // varies with the reply.
    quint8 rec[4 + CmdDataMax];
    const quint16 head[2] = {ident().model, NetUnit};
    std::memcpy(rec, head, sizeof head);
    takeWords(cmdBuf + HeaderSize, rec + 4, n);
    putRecord(fifos, TDevFifoBank::Net, rec, n + 4);
}

void TDevThread::resetNet()
{
    if (isOpen())
        command(NetUnit, 1, 0);
}

void TDevThread::reportNetCh(quint8 ch)
{
    if (!isOpen() || ch >= NetChCount)
        return;
    // Each record: the unit the data come from, then its reply.
    auto take = [this, ch](quint16 unit, int got) {
        // Both replies of a channel go to the same fifo, and the leading unit word, 4 or 9, tells
        // them apart.
        const TDevCmdHdr h = header();
        const int n = replySize(got);
        if (h.Ch != ch || h.RdS < 1 || h.RdS > NetChDataMax || n < 1)
            return;
        quint8 rec[2 + CmdDataMax];
        std::memcpy(rec, &unit, 2);
        takeWords(cmdBuf + HeaderSize, rec + 2, n);
        putRecord(fifos, TDevFifoBank::NetCh0 + ch, rec, n + 2);
    };
    int got = command(NetUnit, 4, ch);
    if (got < 0)
        return;
    // A reply that take rejects does not stop the jitter query below, whereas a failed first
    // command does.
    take(NetUnit, got);
    got = command(JitterUnit, 2, ch);
    if (got >= 0)
        take(JitterUnit, got);
}

void TDevThread::resetNetCh(quint8 ch)
{
    if (!isOpen() || ch >= NetChCount)
        return;
    if (command(NetUnit, 3, ch) >= 0)
        command(JitterUnit, 1, ch);
}
