/*
 * Builds replies in wire order: words() and word() make big-endian data, and wire() puts the
 * eight-byte header before it.
 */
#include "TSimCommand.h"

QByteArray TSimReply::words(const void *host, int bytes)
{
    const auto *p = static_cast<const quint8 *>(host);
    QByteArray out(bytes, '\0');
    for (int i = 0; i + 1 < bytes; i += 2) {
        out[i] = char(p[i + 1]);
        out[i + 1] = char(p[i]);
    }
    // An odd last byte has no partner to swap with, so it keeps its place.
    if (bytes % 2)
        out[bytes - 1] = char(p[bytes - 1]);
    return out;
}

QByteArray TSimReply::word(quint16 v)
{
    QByteArray out(2, '\0');
    out[0] = char(v >> 8);
    out[1] = char(v);
    return out;
}

QByteArray TSimReply::wire() const
{
    // An explicit rds may differ from the data's real length, which stays unchanged.
    const quint16 r = quint16(rds < 0 ? data.size() : rds);
    QByteArray out(8, '\0');
    out[0] = char(Id >> 8);
    out[1] = char(Id);
    out[2] = char(Op);
    out[3] = char(Ch);
    out[4] = 0;
    out[5] = 0;
    out[6] = char(r >> 8);
    out[7] = char(r);
    return out + data;
}
