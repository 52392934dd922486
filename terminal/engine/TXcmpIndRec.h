#pragma once

#include <QtGlobal>
#include <cstddef>

// One indicator entry reported by the radio, host byte order. The panels
// give the values their meaning (LEDs and icons, their blink patterns).
struct TXcmpIndRec
{
    quint16 id = 0;      // indicator id
    quint8 state = 0;
    quint8 bits = 0;     // number of pattern bits
    quint16 pattern = 0; // pattern bits
    quint16 time = 0;
    quint8 repeat = 0;   // repetition count
};

static_assert(sizeof(TXcmpIndRec) == 10, "TXcmpIndRec size");
static_assert(offsetof(TXcmpIndRec, state) == 2, "TXcmpIndRec state");
static_assert(offsetof(TXcmpIndRec, bits) == 3, "TXcmpIndRec bits");
static_assert(offsetof(TXcmpIndRec, pattern) == 4, "TXcmpIndRec pattern");
static_assert(offsetof(TXcmpIndRec, time) == 6, "TXcmpIndRec time");
static_assert(offsetof(TXcmpIndRec, repeat) == 8, "TXcmpIndRec repeat");
