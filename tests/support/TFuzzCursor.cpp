/*
 * Reads forward through borrowed input, which must outlive the cursor and its copies.
 */
#include "TFuzzCursor.h"

#include <algorithm>

void TFuzzCursor::reset(const uint8_t *d, size_t n)
{
    data = d;
    size = n;
    pos = 0;
}

quint16 TFuzzCursor::be16()
{
    // Read in its own statement: the operands of | have no fixed order.
    const quint16 hi = byte();
    return quint16(hi << 8 | byte());
}

QByteArray TFuzzCursor::bytes(size_t n)
{
    // pos never passes size, so the subtraction cannot wrap.
    const size_t k = std::min(n, size - pos);
    QByteArray b(reinterpret_cast<const char *>(data + pos), int(k));
    pos += k;
    return b;
}
