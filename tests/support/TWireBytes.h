#pragma once

#include <QByteArray>
#include <QString>

#include "link/ByteOrder.h"

// Bytes of the wire formats as tests and fuzz targets build them.
inline QByteArray wireBe16(quint16 v)
{
    QByteArray b(2, '\0');
    putBe16(reinterpret_cast<quint8 *>(b.data()), v);
    return b;
}

// UTF-16 big-endian, no byte-order mark (XCMP display text).
inline QByteArray wireUtf16be(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        b += wireBe16(c.unicode());
    return b;
}
