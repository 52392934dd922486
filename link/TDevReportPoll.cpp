// Status reports of the controller: general, port, network and network
// channel reports, and their resets.
#include "link/TDevReportPoll.h"

#include <algorithm>
#include <cstring>

#include "link/ByteOrder.h"
#include "link/TDevFifoBank.h"
#include "link/TDevTransport.h"

namespace {
const int IdentSize = int(sizeof(TDevIdent));

// One command of the general report and where its reply goes.
struct GeneralPart
{
    // Replies are taken without their header. One longer than max is cut and a shorter one leaves
    // the rest of its place zero.
    quint16 Id;
    quint8 Op;
    int offset;
    int max;
};
// The parts lie end to end: 28 + 16 = 44, 44 + 32 = 76, 76 + 28 = 104, which is NtGeneralSize. A
// changed max therefore moves every later offset and the record size.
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
    swapBytes16(src, dst, unsigned(n));
    if (n % 2)
        dst[n - 1] = src[n - 1];
}

void putRecord(TDevFifoBank *bank, int index, const void *rec, int len)
{
    // Without a bank the record is dropped, though the command has already gone to the controller.
    if (bank)
        bank->fifo(index)->Put(rec, quint16(len));
}
}

// The identity is asked for again at each report, so a record carries the one known at that
// moment. The transport is held by reference and must outlive this object.
TDevReportPoll::TDevReportPoll(TDevTransport &transport, TDevFifoBank *fifos, Ident id)
    : link(transport), bank(fifos), ident(std::move(id))
{
}

void TDevReportPoll::general()
{
    if (!link.isOpen())
        return;
    quint8 rec[NtGeneralSize] = {};
    const TDevIdent id = ident();
    std::memcpy(rec, &id, IdentSize);
    // The low bit of the first identity byte selects the layout: three commands and 104 bytes when
    // set, two commands and 64 bytes when clear.
    const bool nt = (rec[0] & 1) != 0;
    const GeneralPart *parts = nt ? NtParts : LtParts;
    const int count = nt ? int(std::size(NtParts)) : int(std::size(LtParts));
    for (int i = 0; i < count; ++i) {
        const GeneralPart &p = parts[i];
        const int got = link.command(p.Id, p.Op, 0);
        // One failed command gives up the whole record, so no reader gets a report with parts
        // missing.
        if (got < 0)
            return;
        takeWords(link.buffer() + TDevUsb::HeaderSize, rec + p.offset, std::min(link.replySize(got), p.max));
    }
    putRecord(bank, TDevFifoBank::General, rec, nt ? NtGeneralSize : LtGeneralSize);
}

void TDevReportPoll::resetGeneral()
{
    if (!link.isOpen())
        return;
    // Each reset goes out only if the one before it succeeded; a failure leaves the later units'
    // counts as they are.
    if (link.command(0, 4, 0) < 0 || link.command(6, 1, 0) < 0)
        return;
    link.command(1, 2, 0);
}

void TDevReportPoll::port(quint8 port)
{
    if (!link.isOpen() || port >= PortCount)
        return;
    const int got = link.command(7, 2, port);
    if (got < 0)
        return;
    const TDevCmdHdr h = link.header();
    const int n = link.replySize(got);
    // The reply must name the port that was asked for and announce 1 to 516 data bytes; otherwise
    // no record is put.
    if (h.Ch != port || h.RdS < 1 || h.RdS > PortDataMax || n < 1)
        return;
    quint8 rec[PortReportSize] = {};
    const TDevIdent id = ident();
    std::memcpy(rec, &id, IdentSize);
    takeWords(link.buffer() + TDevUsb::HeaderSize, rec + IdentSize, n);
    // The record has its full 544 bytes whatever the reply's length, zero after the data.
    putRecord(bank, TDevFifoBank::Port0 + port, rec, PortReportSize);
}

void TDevReportPoll::resetPort(quint8 port)
{
    if (link.isOpen() && port < PortCount)
        link.command(7, 1, port);
}

void TDevReportPoll::net()
{
    if (!link.isOpen())
        return;
    const int got = link.command(NetUnit, 2, 0);
    if (got < 0)
        return;
    const int n = link.replySize(got);
    if (link.header().RdS < 1 || link.header().RdS > NetDataMax || n < 1)
        return;
    quint8 rec[4 + TDevUsb::CmdDataMax];
    const quint16 head[2] = {ident().model, NetUnit};
    std::memcpy(rec, head, sizeof head);
    takeWords(link.buffer() + TDevUsb::HeaderSize, rec + 4, n);
    // Only the four head bytes and the n data bytes are put, so this record varies in length and
    // the array needs no clearing.
    putRecord(bank, TDevFifoBank::Net, rec, n + 4);
}

void TDevReportPoll::resetNet()
{
    if (link.isOpen())
        link.command(NetUnit, 1, 0);
}

void TDevReportPoll::netCh(quint8 ch)
{
    if (!link.isOpen() || ch >= NetChCount)
        return;
    // Each record: the unit the data come from, then its reply.
    auto take = [this, ch](quint16 unit, int got) {
        // The header and buffer are those of the last command, so take() has to run before the
        // next command is sent.
        const TDevCmdHdr h = link.header();
        const int n = link.replySize(got);
        if (h.Ch != ch || h.RdS < 1 || h.RdS > NetChDataMax || n < 1)
            return;
        quint8 rec[2 + TDevUsb::CmdDataMax];
        std::memcpy(rec, &unit, 2);
        takeWords(link.buffer() + TDevUsb::HeaderSize, rec + 2, n);
        putRecord(bank, TDevFifoBank::NetCh0 + ch, rec, n + 2);
    };
    int got = link.command(NetUnit, 4, ch);
    if (got < 0)
        return;
    // A reply rejected here does not stop the second command, while a failed first command does.
    // One poll thus puts none, one or two records, told apart by their unit word.
    take(NetUnit, got);
    got = link.command(JitterUnit, 2, ch);
    if (got >= 0)
        take(JitterUnit, got);
}

void TDevReportPoll::resetNetCh(quint8 ch)
{
    if (!link.isOpen() || ch >= NetChCount)
        return;
    if (link.command(NetUnit, 3, ch) >= 0)
        link.command(JitterUnit, 1, ch);
}
