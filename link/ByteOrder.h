#pragma once

#include <QtGlobal>

// Host-order 16-bit words <-> the controller's big-endian words. Whole words
// only: an odd last byte is neither read nor written. src may equal dst.
void swapBytes16(const void *src, void *dst, unsigned len);

// Host-order 32-bit values <-> the controller's two-word form (high word first).
void swapHalves32(quint32 *words, unsigned count);

// Big-endian field access for wire records.
inline quint16 getBe16(const quint8 *p) { return quint16((p[0] << 8) | p[1]); }
inline quint32 getBe32(const quint8 *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}
inline void putBe16(quint8 *p, quint16 v) { p[0] = quint8(v >> 8); p[1] = quint8(v); }
inline void putBe32(quint8 *p, quint32 v)
{
    p[0] = quint8(v >> 24); p[1] = quint8(v >> 16); p[2] = quint8(v >> 8); p[3] = quint8(v);
}

// Little-endian 16-bit words, as the configuration image keeps them.
inline quint16 getLe16(const quint8 *p) { return quint16(p[0] | (p[1] << 8)); }
inline void putLe16(quint8 *p, quint16 v) { p[0] = quint8(v); p[1] = quint8(v >> 8); }
