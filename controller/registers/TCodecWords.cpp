/*
 * Rewrites one half of each codec word and keeps the other: forcing register 0x31 onto 0x00E8
 * gives 0x31E8, and clearing its value gives 0x3100.
 */
#include "controller/registers/TCodecWords.h"

void TCodecWords::forceRegs(quint16 *w, int n, const quint8 *regs)
{
    for (int k = 0; k < n; ++k)
        w[k] = quint16((regs ? regs[k] << 8 : 0) | (w[k] & 0xFF));
}

void TCodecWords::clearValues(quint16 *w, int n)
{
    for (int k = 0; k < n; ++k)
        w[k] &= 0xFF00;
}

void TCodecWords::setValues(quint16 *w, int n, const quint8 *vals)
{
    for (int k = 0; k < n; ++k)
        w[k] = quint16((w[k] & 0xFF00) | (vals ? vals[k] : 0));
}
