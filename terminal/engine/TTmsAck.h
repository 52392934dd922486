#pragma once

#include <QtGlobal>

// A received acknowledgement of a text message.
struct TTmsAck
{
    quint8 seq = 0;      // 7-bit sequence number
    quint32 address = 0; // IPv4 of the radio that acknowledged
    bool ok = false;     // true: positive acknowledgement
};
