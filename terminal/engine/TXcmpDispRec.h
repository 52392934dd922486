#pragma once

#include <QString>
#include <QtGlobal>

// One display line reported by the radio.
struct TXcmpDispRec
{
    quint8 line = 0; // 0-based
    QString text;    // one character per 16-bit code unit
};
