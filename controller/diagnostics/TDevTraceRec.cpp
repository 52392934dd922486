/*
 * Decodes a binary trace record and renders it as text. parse() copies the head but only points
 * data into the caller's buffer, so line() needs that buffer to be still alive.
 */
#include "controller/diagnostics/TDevTraceRec.h"

#include <cstring>

namespace {
const char *const Labels[TDevTraceRec::Channels] = {"Radio Rx=>", "Radio Tx=>", "LAN Rx=>", "LAN Tx=>"};
const char Hex[] = "0123456789ABCDEF";
}

bool TDevTraceRec::parse(const quint8 *buf, int len, TDevTraceRec *rec)
{
    if (!buf || len < HeadSize)
        return false;
    quint16 ch;
    std::memcpy(&rec->seconds, buf, 4);
    std::memcpy(&rec->micros, buf + 4, 4);
    std::memcpy(&ch, buf + 8, 2);
    // The two time fields are already overwritten when this fails, so a rejected rec must not be
    // used.
    if (ch >= Channels)
        return false;
    rec->channel = ch;
    rec->data = buf + HeadSize;
    rec->size = len - HeadSize;
    return true;
}

QString TDevTraceRec::label(quint16 channel)
{
    return channel < Channels ? QString::fromLatin1(Labels[channel]) : QString();
}

QString TDevTraceRec::line() const
{
    // 36001 s and 2000 us give "10:00:01:002; ".
    QString s = QStringLiteral("%1:%2:%3:%4; ")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg(micros / 1000, 3, 10, QLatin1Char('0'));
    s += label(channel);
    const int head = s.size();
    // Sized once for the loop, which must write exactly six characters per byte: 0x5A becomes
    // "0x5A, ", last separator included.
    s.resize(head + 6 * size);
    QChar *out = s.data() + head;
    for (int i = 0; i < size; ++i) {
        *out++ = QLatin1Char('0');
        *out++ = QLatin1Char('x');
        *out++ = QLatin1Char(Hex[data[i] >> 4]);
        *out++ = QLatin1Char(Hex[data[i] & 15]);
        *out++ = QLatin1Char(',');
        *out++ = QLatin1Char(' ');
    }
    return s;
}
