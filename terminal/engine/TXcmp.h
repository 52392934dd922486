#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QtGlobal>
#include <initializer_list>

#include "terminal/engine/TFifoReader.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TRecQueue.h"
#include "terminal/engine/TXcmpDispRec.h"
#include "terminal/engine/TXcmpIndRec.h"
#include "terminal/engine/TXcmpRtpRec.h"

// XCMP endpoint of one remote radio: puts requests and key events into the
// channel's XCMP transmit FIFO and decodes the replies and broadcasts read
// from its receive FIFO into queues the radio panel drains.
class TXcmp : public QObject
{
    Q_OBJECT
public:
    enum : int {
        RxBufferBytes = 1500, // one received PDU
        VeltBytes = 44        // the maker broadcast 0xBFFF
    };

    explicit TXcmp(QObject *parent = nullptr);

    // out: XCMP transmit FIFO; in: XCMP receive FIFO, read on its Data().
    void init(TFifo *out, TFifo *in);
    // Runs or stops the transmit FIFO; empties the queues, model and txCtrl.
    void run(bool en);

    void reqStatus(quint8 id);
    void reqDisp(quint8 p, quint8 q);
    void reqInd(quint8 p, quint8 q);
    void reqTxCtrl(quint8 p, quint8 q);
    void sendPui(quint16 pui, quint8 state);
    void sendVelt(quint8 flag, const TNetRtpTarget *target);
    void sendVelt(quint8 flag, const TNetRtpTarget &target) { sendVelt(flag, &target); }

    // A maker broadcast read before the panel existed; ignored below 44 bytes.
    void rxVelt(const quint8 *pdu, quint16 len);

    bool takeVelt(TXcmpRtpRec *out);
    bool takeDisp(TXcmpDispRec *out);
    bool takeInd(TXcmpIndRec *out);

    // The model number of the last status reply, 0-terminated; never null.
    quint8 *model();
    bool txCtrl() const { return txState; }

public slots:
    void Recv();

signals:
    void chgVelt();
    void chgDisp();
    void chgInd();
    void chgModel();
    void chgTxCtrl();

private:
    void put(std::initializer_list<quint8> pdu);
    void put(const quint8 *pdu, quint16 len);
    void decode(const TPduView &pdu);
    void onReply(quint16 opcode, const TPduView &pdu);
    void onBroadcast(quint16 opcode, const TPduView &pdu);
    void onDisplay(const TPduView &pdu, int lineAt, int lengthAt, int textAt);
    void onIndicators(const TPduView &pdu, int countAt, int sizeAt, int recordsAt);
    void onTxCtrl(quint8 a, quint8 b);
    void onVelt(const TPduView &pdu);

    TFifo *out = nullptr;
    TFifo *in = nullptr;
    QMetaObject::Connection inConn;
    TRecQueue<TXcmpRtpRec> veltQueue;
    TRecQueue<TXcmpDispRec> dispQueue;
    TRecQueue<TXcmpIndRec> indQueue;
    QByteArray modelBytes;
    bool txState = false;
    TFifoReader reader{RxBufferBytes};
};
