#pragma once

#include <QString>
#include <QtGlobal>

// A text message, received or to send.
struct TTmsTxt
{
    quint8 seq = 0;      // 7-bit sequence number
    quint32 address = 0; // IPv4, first dotted number in the most significant byte
    QString text;
};
