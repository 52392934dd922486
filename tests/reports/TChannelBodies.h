#pragma once

// Wire bodies of the channel report (reply to Id 4 Op 4): the protocol type,
// then the blocks, every field holding its own data offset (the offset from
// the pointer the pages receive, record offset - 4).

#include <QByteArray>
#include <QList>
#include <QPair>

#include "link/ByteOrder.h"

namespace TChannelBodies {

using Field = QPair<int, int>;   // data offset, width in bytes

inline QList<Field> tcpFields()
{
    QList<Field> f{{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 4}, {14, 2}, {16, 2}, {18, 2}, {20, 2}};
    for (int o = 22; o <= 58; o += 4)
        f << Field{o, 4};
    return f;
}

inline QList<Field> rtpFields()
{
    QList<Field> f{{62, 4}};
    for (int k = 0; k < 5; ++k)
        f << Field{66 + 2 * k, 2};
    f << Field{76, 4};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 23; ++i)
            f << Field{80 + 92 * k + 4 * i, 4};
    return f;
}

inline QList<Field> lcpFields()
{
    QList<Field> f{{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 4}, {14, 2}, {16, 2}};
    for (int o = 18; o <= 66; o += 4)
        f << Field{o, 4};
    return f;
}

// Writes a big-endian field at a data offset of a wire body (data offset 0
// is wire offset 2, after the protocol type).
inline void put(QByteArray &wire, int dataOffset, int width, quint32 v)
{
    auto *p = reinterpret_cast<quint8 *>(wire.data()) + 2 + dataOffset;
    if (width == 2)
        putBe16(p, quint16(v));
    else
        putBe32(p, v);
}

// The 542-byte TCP/RTP body (protocol 1) and the 72-byte LCP body (protocol 0).
inline QByteArray body(quint16 protocol)
{
    QByteArray wire(protocol == 1 ? 542 : 72, '\0');
    putBe16(reinterpret_cast<quint8 *>(wire.data()), protocol);
    const QList<Field> fields = protocol == 1 ? tcpFields() + rtpFields() : lcpFields();
    for (const Field &f : fields)
        put(wire, f.first, f.second, quint32(f.first));
    return wire;
}

} // namespace TChannelBodies
