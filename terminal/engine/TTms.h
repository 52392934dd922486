#pragma once

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

#include "terminal/engine/TFifoReader.h"
#include "terminal/engine/TRecQueue.h"
#include "terminal/engine/TTmsAck.h"
#include "terminal/engine/TTmsTxt.h"

// Text-message endpoint of one channel on its TMS service. Each message of
// either FIFO is one frame: CRC-16/XMODEM, the radio's IPv4 address, two
// zero bytes and one TMS PDU.
class TTms : public QObject
{
    Q_OBJECT
public:
    enum : int {
        FrameHeadBytes = 8,   // CRC, address, two zero bytes
        TextMaxBytes = 522,   // UTF-16 bytes of one text sent
        FrameMaxBytes = FrameHeadBytes + 6 + TextMaxBytes,
        RxBufferBytes = FrameMaxBytes
    };

    // Settings key of the peer address of sendFixed (dotted IPv4 text) and
    // its default, used when the key is missing or holds no IPv4 address.
    static const char *const FixedPeerKey;
    static const char *const FixedPeerDefault;

    explicit TTms(QObject *parent = nullptr);

    // out: TMS transmit FIFO; in: TMS receive FIFO, read on its Data().
    void init(TFifo *out, TFifo *in);
    // Runs or stops the transmit FIFO and empties both queues.
    void run(bool en);

    void sendTxt(const TTmsTxt &msg);
    void sendFixed();

    bool takeTxt(TTmsTxt *out);
    bool takeAck(TTmsAck *out);

    static quint32 fixedPeer();

public slots:
    void Recv();

signals:
    void Txt();
    void Ack();

private:
    void sendFrame(quint32 address, const quint8 *pdu, int len);
    void sendAck(quint32 address, quint8 seq);
    void decode(const TPduView &frame);

    TFifo *out = nullptr;
    TFifo *in = nullptr;
    QMetaObject::Connection inConn;
    TRecQueue<TTmsTxt> txtQueue;
    TRecQueue<TTmsAck> ackQueue;
    TFifoReader reader{RxBufferBytes};
};
