/*
 * Hands pushed bytes to a QIODevice reader, unbuffered so that they wait only in this queue.
 */
#include "terminal/engine/TAudByteQueue.h"

#include <cstring>

TAudByteQueue::TAudByteQueue(QObject *parent) : QIODevice(parent)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void TAudByteQueue::push(const QByteArray &bytes)
{
    data.append(bytes);
    // Pushing 10 bytes onto a full queue drops its 10 oldest.
    if (data.size() > MaxBytes)
        data.remove(0, data.size() - MaxBytes);
    emit readyRead();
}

qint64 TAudByteQueue::readData(char *out, qint64 maxlen)
{
    const int n = int(qMin<qint64>(maxlen, data.size()));
    std::memcpy(out, data.constData(), size_t(n));
    data.remove(0, n);
    return n;
}
