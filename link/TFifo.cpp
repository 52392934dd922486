/*
 * Keeps messages in a ring of words, each as one length word followed by its bytes packed
 * big-endian. Put writes at wr and Get reads at rd, both under the mutex, and used counts the
 * words between them, length words included. Both refuse while run is false, so Run(true) must
 * come first; Run(false) keeps the stored messages, while Clear drops them.
 */
#include "link/TFifo.h"

#include <QtEndian>

TFifo::TFifo(quint32 bytes)
{
    capacity = (bytes + 3) / 4; // the ring is taken at the first put
    Clear();
}

void TFifo::SetSize(quint32 bytes)
{
    // Emptied too: what it held does not fit the new ring.
    QMutexLocker lock(&mutex);
    capacity = (bytes + 3) / 4;
    ring = std::vector<quint32>(); // taken at the first put
    used = wr = rd = 0;
}

bool TFifo::Put(const void *data, quint16 len)
{
    if (!IsRun())
        return false;
    // Rounded up: 6 bytes take 2 words, plus 1 for the length. A message of 0 bytes stores the
    // length word alone.
    const quint32 words = (quint32(len) + 3) / 4;
    const quint8 *src = static_cast<const quint8 *>(data);
    bool stored = false;
    {
        QMutexLocker lock(&mutex);
        if (ring.size() != capacity)
            ring.resize(capacity);
        // Strictly less, so one word stays free: an empty ring of 256 words takes at most 254 data
        // words, 1016 bytes.
        if (used + 1 + words < capacity) {
            ring[wr] = len;
            if (++wr == capacity)
                wr = 0;
            const quint32 whole = len / 4;
            for (quint32 k = 0; k < whole; ++k) {
                ring[wr] = qFromBigEndian<quint32>(src + 4 * k);
                if (++wr == capacity)
                    wr = 0;
            }
            if (whole < words) {
                quint32 w = 0;
                for (quint32 b = 0; 4 * whole + b < len; ++b)
                    w |= quint32(src[4 * whole + b]) << (24 - 8 * b);
                ring[wr] = w;
                if (++wr == capacity)
                    wr = 0;
            }
            used += 1 + words;
            stored = true;
        }
    }
    // Emitted after the lock is released, since a directly connected slot may call Get, which
    // takes the same non-recursive mutex.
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
    if (++rd == capacity)
        rd = 0;
    const quint32 words = (msgLen + 3) / 4;
    const quint32 room = *len;
    const quint32 deliver = msgLen < room ? msgLen : room;
    const quint32 whole = deliver / 4;
    // Steps over all words of the message even when buf is short, so that rd lands on the next
    // length word: 10 bytes into a room of 6 copy 4 and then 2 bytes and skip the third word.
    for (quint32 k = 0; k < words; ++k) {
        const quint32 w = ring[rd];
        if (++rd == capacity)
            rd = 0;
        if (k < whole) {
            qToBigEndian<quint32>(w, dst + 4 * k);
        } else {
            for (quint32 b = 0; 4 * k + b < deliver && b < 4; ++b)
                dst[4 * k + b] = quint8(w >> (24 - 8 * b));
        }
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
