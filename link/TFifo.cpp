#include "link/TFifo.h"

#include <cstring>

TFifo::TFifo(quint32 bytes)
{
    capacity = (bytes + 3) / 4;
    ring.assign(capacity, 0);
    Clear();
}

void TFifo::SetSize(quint32 bytes)
{
    capacity = (bytes + 3) / 4;
    ring.assign(capacity, 0);
}

bool TFifo::Put(const void *data, quint16 len)
{
    if (!IsRun())
        return false;
    const quint32 words = (quint32(len) + 3) / 4;
    const quint8 *src = static_cast<const quint8 *>(data);
    bool stored = false;
    {
        QMutexLocker lock(&mutex);
        if (used + 1 + words < capacity) {
            ring[wr] = len;
            wr = (wr + 1) % capacity;
            for (quint32 k = 0; k < words; ++k) {
                quint32 w = 0;
                const quint32 base = 4 * k;
                for (quint32 b = 0; b < 4 && base + b < len; ++b)
                    w |= quint32(src[base + b]) << (24 - 8 * b);
                ring[wr] = w;
                wr = (wr + 1) % capacity;
            }
            used += 1 + words;
            stored = true;
        }
    }
    emit Data();
    return stored;
}

bool TFifo::Get(void *buf, quint16 *len)
{
    if (!IsRun())
        return false;
    quint8 *dst = static_cast<quint8 *>(buf);
    QMutexLocker lock(&mutex);
    if (used == 0)
        return false;
    const quint32 msgLen = ring[rd] & 0xFFFF;
    rd = (rd + 1) % capacity;
    const quint32 words = (msgLen + 3) / 4;
    const quint32 room = *len;
    const quint32 deliver = msgLen < room ? msgLen : room;
    for (quint32 k = 0; k < words; ++k) {
        const quint32 w = ring[rd];
        rd = (rd + 1) % capacity;
        const quint32 base = 4 * k;
        for (quint32 b = 0; b < 4 && base + b < deliver; ++b)
            dst[base + b] = quint8(w >> (24 - 8 * b));
    }
    used -= 1 + words;
    *len = quint16(deliver);
    return true;
}

void TFifo::Clear()
{
    QMutexLocker lock(&mutex);
    used = 0;
    wr = 0;
    rd = 0;
    run.store(false, std::memory_order_release);
}

void TFifo::State(bool *full, bool *empty) const
{
    const bool running = IsRun();
    if (full)
        *full = running && used == capacity;
    if (empty)
        *empty = running && used == 0;
}

quint32 TFifo::usedWords() const
{
    QMutexLocker lock(&mutex);
    return used;
}

void TFifo::Run(bool en)
{
    {
        QMutexLocker lock(&mutex);
        run.store(en, std::memory_order_release);
    }
    emit EnableChange();
}
