#pragma once

#include <QString>
#include <QtGlobal>

#include "link/ByteOrder.h"

// Read-only view of one received message. Every read is checked against the
// message's size; a byte outside the message is never touched and reads as 0.
class TPduView
{
public:
    TPduView(const quint8 *data, int size) : d(data), n(data && size > 0 ? size : 0) {}

    int size() const { return n; }

    // True when the count bytes from offset lie inside the message.
    bool has(int offset, int count) const
    {
        return offset >= 0 && count >= 0 && qint64(offset) + count <= n;
    }

    quint8 u8(int offset) const { return has(offset, 1) ? d[offset] : 0; }
    quint16 be16(int offset) const
    {
        return has(offset, 2) ? getBe16(d + offset) : 0;
    }
    quint32 be32(int offset) const
    {
        return has(offset, 4) ? getBe32(d + offset) : 0;
    }

    // The bytes from offset on (an empty view when offset lies outside).
    TPduView from(int offset) const
    {
        return has(offset, 0) ? TPduView(d + offset, n - offset) : TPduView(nullptr, 0);
    }
    // The count bytes from offset, cut at the end of the message.
    TPduView mid(int offset, int count) const
    {
        const TPduView rest = from(offset);
        return TPduView(rest.d, qMin(rest.n, qMax(count, 0)));
    }
    const quint8 *data() const { return d; }

    // All whole 16-bit code units of the view as text; an odd last byte is ignored.
    QString utf16(bool bigEndian) const
    {
        const int units = n / 2;
        QString s(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) {
            const quint8 a = d[2 * i], b = d[2 * i + 1];
            s[i] = QChar(bigEndian ? ushort((a << 8) | b) : ushort((b << 8) | a));
        }
        return s;
    }

private:
    const quint8 *d;
    int n;
};
