#pragma once

#include <QByteArray>
#include <QTime>

// Trace record of one XCMP message or datagram: hour, minute, second,
// millisecond (big-endian), direction (0 received, 1 sent), 0, the bytes.
class TNetTrace
{
public:
    enum : quint8 { Received = 0, Sent = 1 };
    enum : int { HeadBytes = 7 };

    static QByteArray record(const QTime &t, quint8 dir, const void *data, int len);
};
