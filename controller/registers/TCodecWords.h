#pragma once

#include <QtGlobal>

// Codec register words: the high byte a register number, the low byte its
// value. The editors fix the numbers and edit the values.
class TCodecWords
{
public:
    static quint8 value(quint16 w) { return quint8(w & 0xFF); }
    // High bytes cleared, then regs[k] into word k (regs null: left 0).
    static void forceRegs(quint16 *w, int n, const quint8 *regs);
    static void clearValues(quint16 *w, int n);
    // Values cleared, then vals[k] into word k (vals null: left 0).
    static void setValues(quint16 *w, int n, const quint8 *vals);
};
