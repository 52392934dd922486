/*
 * Builds a trace record as a fixed seven-byte head followed by a copy of the data.
 */
#include "terminal/engine/TNetTrace.h"

QByteArray TNetTrace::record(const QTime &t, quint8 dir, const void *data, int len)
{
    QByteArray r;
    r.reserve(HeadBytes + len);
    const int ms = t.msec();
    r.append(char(t.hour()));
    r.append(char(t.minute()));
    r.append(char(t.second()));
    // 999 ms is stored as 0x03, 0xE7.
    r.append(char(ms >> 8));
    r.append(char(ms & 0xFF));
    r.append(char(dir));
    r.append('\0');
    if (len > 0)
        r.append(static_cast<const char *>(data), len);
    return r;
}
