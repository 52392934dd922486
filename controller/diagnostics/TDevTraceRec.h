#pragma once

#include <QString>
#include <QtGlobal>

// One trace record as the link puts it into the trace FIFO (host order):
// seconds since local midnight, microseconds, the trace channel, then the
// packet's bytes. A view over the caller's buffer.
struct TDevTraceRec
{
    enum : int { HeadSize = 10, Channels = 4 };

    quint32 seconds = 0;
    quint32 micros = 0;
    quint16 channel = 0;
    const quint8 *data = nullptr;
    int size = 0;                 // packet bytes after the head

    // False for a record shorter than its head or of a channel above 3.
    static bool parse(const quint8 *buf, int len, TDevTraceRec *rec);

    // "HH:MM:SS:mmm; " + channel label + "0xNN, " per byte.
    QString line() const;
    static QString label(quint16 channel);
};
