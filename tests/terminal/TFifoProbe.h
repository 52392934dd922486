#pragma once

#include <QByteArray>
#include <QList>

#include "link/TFifo.h"

// Test helpers around one FIFO: feed a message to its reader and take
// everything a writer left in it.
namespace TFifoProbe {

// Puts one message; the FIFO's reader runs inside the put.
inline bool feed(TFifo *fifo, const QByteArray &msg)
{
    return fifo->Put(msg.constData(), quint16(msg.size()));
}

// Takes every waiting message (buffer of the FIFO's largest message).
inline QList<QByteArray> drain(TFifo *fifo)
{
    QList<QByteArray> got;
    for (;;) {
        QByteArray buf(65535, '\0');
        quint16 len = quint16(buf.size());
        if (!fifo->Get(buf.data(), &len))
            break;
        buf.truncate(len);
        got << buf;
    }
    return got;
}

} // namespace TFifoProbe
