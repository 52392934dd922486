#include "terminal/engine/TXcmp.h"

#include <cstring>
#include <vector>

#include "link/ByteOrder.h"
#include "link/TFifo.h"
#include "terminal/engine/TPduView.h"

namespace {
// PDU types (high 4 bits of the head).
const quint8 TypeReply = 0x8;
const quint8 TypeBroadcast = 0xB;
// Opcodes (low 12 bits of the head).
const quint16 OpStatus = 0x00E;
const quint16 OpDisplay = 0x401;
const quint16 OpIndicators = 0x402;
const quint16 OpPui = 0x405;
const quint16 OpTxCtrl = 0x415;
const quint16 OpVelt = 0xFFF;
const quint8 StatusModel = 7;
const quint8 TxCtrlReplyMode = 0x80;
const int IndRecordBytes = 9; // wire bytes of one indicator entry read

quint16 head(quint8 type, quint16 opcode) { return quint16(type << 12 | opcode); }
}

TXcmp::TXcmp(QObject *parent) : QObject(parent) {}

void TXcmp::init(TFifo *outFifo, TFifo *inFifo)
{
    if (inConn)
        disconnect(inConn);
    out = outFifo;
    in = inFifo;
    if (in)
        inConn = connect(in, &TFifo::Data, this, &TXcmp::Recv);
}

void TXcmp::run(bool en)
{
    if (out)
        out->Run(en);
    veltQueue.clear();
    dispQueue.clear();
    indQueue.clear();
    modelBytes.clear();
    txState = false;
}

void TXcmp::put(const quint8 *pdu, quint16 len)
{
    if (out)
        out->Put(pdu, len);
}

void TXcmp::reqStatus(quint8 id)
{
    quint8 pdu[3];
    putBe16(pdu, OpStatus);
    pdu[2] = id;
    put(pdu, sizeof pdu);
}

void TXcmp::reqDisp(quint8 p, quint8 q)
{
    quint8 pdu[5];
    putBe16(pdu, OpDisplay);
    pdu[2] = p;
    pdu[3] = q;
    pdu[4] = q;
    put(pdu, sizeof pdu);
}

void TXcmp::reqInd(quint8 p, quint8 q)
{
    quint8 pdu[8];
    putBe16(pdu, OpIndicators);
    pdu[2] = p;
    pdu[3] = q;
    pdu[4] = 0x02;
    pdu[5] = 0x00;
    pdu[6] = 0x00;
    pdu[7] = 0xFF;
    put(pdu, sizeof pdu);
}

void TXcmp::reqTxCtrl(quint8 p, quint8 q)
{
    quint8 pdu[4];
    putBe16(pdu, OpTxCtrl);
    pdu[2] = p;
    pdu[3] = q;
    put(pdu, sizeof pdu);
}

void TXcmp::sendPui(quint16 pui, quint8 state)
{
    quint8 pdu[9];
    putBe16(pdu, head(TypeBroadcast, OpPui));
    pdu[2] = 0x00;
    pdu[3] = 0x00;
    putBe16(pdu + 4, pui);
    pdu[6] = state;
    pdu[7] = 0x00;
    pdu[8] = 0x03;
    put(pdu, sizeof pdu);
}

void TXcmp::sendVelt(quint8 flag, const TNetRtpTarget *target)
{
    if (!target)
        return;
    quint8 pdu[VeltBytes];
    putBe16(pdu, head(TypeBroadcast, OpVelt));
    pdu[2] = 0x00;
    pdu[3] = flag & 1;
    target->toWire(pdu + 4);
    put(pdu, sizeof pdu);
}

void TXcmp::rxVelt(const quint8 *pdu, quint16 len)
{
    if (!pdu || len < VeltBytes)
        return;
    onVelt(TPduView(pdu, len));
}

bool TXcmp::takeVelt(TXcmpRtpRec *rec)
{
    if (!rec || veltQueue.isEmpty())
        return false;
    *rec = veltQueue.dequeue();
    return true;
}

bool TXcmp::takeDisp(TXcmpDispRec *rec)
{
    if (!rec || dispQueue.isEmpty())
        return false;
    *rec = dispQueue.dequeue();
    return true;
}

bool TXcmp::takeInd(TXcmpIndRec *rec)
{
    if (!rec || indQueue.isEmpty())
        return false;
    *rec = indQueue.dequeue();
    return true;
}

quint8 *TXcmp::model()
{
    // data() of an empty array still points at a terminating 0.
    return reinterpret_cast<quint8 *>(modelBytes.data());
}

void TXcmp::Recv()
{
    if (!in)
        return;
    for (;;) {
        quint16 len = RxBufferBytes;
        if (!in->Get(rxBuf, &len))
            break;
        if (len == 0)
            continue;
        // The decoders see an exact copy: nothing past the message exists
        // for them, and the receive buffer is free again if a slot they
        // signal reads this FIFO itself.
        const std::vector<quint8> pdu(rxBuf, rxBuf + len);
        decode(TPduView(pdu.data(), int(pdu.size())));
    }
}

void TXcmp::decode(const TPduView &pdu)
{
    if (!pdu.has(0, 2))
        return;
    const quint16 h = pdu.be16(0);
    const quint8 type = quint8(h >> 12);
    const quint16 opcode = h & 0x0FFF;
    if (type == TypeReply)
        onReply(opcode, pdu);
    else if (type == TypeBroadcast)
        onBroadcast(opcode, pdu);
}

void TXcmp::onReply(quint16 opcode, const TPduView &pdu)
{
    if (!pdu.has(2, 1))
        return;
    const quint8 result = pdu.u8(2);
    if (result != 0 && result != 4)
        return;
    switch (opcode) {
    case OpStatus:
        if (pdu.size() > 4 && pdu.u8(3) == StatusModel) {
            const TPduView m = pdu.from(4);
            modelBytes = QByteArray(reinterpret_cast<const char *>(m.data()), m.size());
            emit chgModel();
        }
        break;
    case OpDisplay:
        onDisplay(pdu, 5, 10, 12);
        break;
    case OpIndicators:
        onIndicators(pdu, 4, 5, 7);
        break;
    case OpTxCtrl:
        if (pdu.size() == 6 && result == 0 && pdu.u8(3) == TxCtrlReplyMode)
            onTxCtrl(pdu.u8(4), pdu.u8(5));
        break;
    default:
        break;
    }
}

void TXcmp::onBroadcast(quint16 opcode, const TPduView &pdu)
{
    switch (opcode) {
    case OpDisplay:
        onDisplay(pdu, 2, 4, 6);
        break;
    case OpIndicators:
        onIndicators(pdu, 2, 3, 5);
        break;
    case OpTxCtrl:
        if (pdu.has(2, 2))
            onTxCtrl(pdu.u8(2), pdu.u8(3));
        break;
    case OpVelt:
        onVelt(pdu);
        break;
    default:
        break;
    }
}

void TXcmp::onDisplay(const TPduView &pdu, int lineAt, int lengthAt, int textAt)
{
    if (!pdu.has(lineAt, 1))
        return;
    const quint8 line = pdu.u8(lineAt);
    if (line == 0)
        return;
    if (!pdu.has(lengthAt, 2))
        return;
    const int length = pdu.be16(lengthAt);
    if (!pdu.has(textAt, length))
        return;
    TXcmpDispRec rec;
    rec.line = quint8(line - 1);
    rec.text = pdu.mid(textAt, length).utf16(true);
    dispQueue.enqueue(rec);
    emit chgDisp();
}

void TXcmp::onIndicators(const TPduView &pdu, int countAt, int sizeAt, int recordsAt)
{
    if (!pdu.has(countAt, 1) || !pdu.has(sizeAt, 1))
        return;
    const int count = pdu.u8(countAt);
    const int size = pdu.u8(sizeAt);
    // A record of no bytes carries no indicator.
    for (int i = 0; size > 0 && i < count; ++i) {
        const int at = recordsAt + i * size;
        if (!pdu.has(at, size))
            break;
        // Bytes a short record lacks read as 0.
        quint8 raw[IndRecordBytes] = {};
        memcpy(raw, pdu.data() + at, size_t(qMin(size, IndRecordBytes)));
        const TPduView r(raw, IndRecordBytes);
        TXcmpIndRec rec;
        rec.id = r.be16(0);
        rec.state = r.u8(2);
        rec.bits = r.u8(3);
        rec.pattern = r.be16(4);
        rec.time = r.be16(6);
        rec.repeat = r.u8(8);
        indQueue.enqueue(rec);
    }
    if (!indQueue.isEmpty())
        emit chgInd();
}

void TXcmp::onTxCtrl(quint8 a, quint8 b)
{
    const bool state = (a == 0 || a == 2) && (b == 1 || b == 2);
    if (state == txState)
        return;
    txState = state;
    emit chgTxCtrl();
}

void TXcmp::onVelt(const TPduView &pdu)
{
    if (!pdu.has(0, VeltBytes))
        return;
    TXcmpRtpRec rec;
    rec.flag = pdu.u8(3) & 1;
    rec.kind = pdu.u8(2);
    rec.target = TNetRtpTarget::fromWire(pdu.data() + 4);
    veltQueue.enqueue(rec);
    emit chgVelt();
}
