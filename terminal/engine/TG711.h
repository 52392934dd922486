#pragma once

#include <QtGlobal>

// G.711 A-law and mu-law through prebuilt tables (one per law for every
// 16-bit sample, one per law for every code byte).
class TG711
{
public:
    static quint8 alaw(qint16 x) { return tables().alawEnc[quint16(x)]; }
    static quint8 mulaw(qint16 x) { return tables().mulawEnc[quint16(x)]; }
    static qint16 alawToLin(quint8 c) { return tables().alawDec[c]; }
    static qint16 mulawToLin(quint8 c) { return tables().mulawDec[c]; }

    // Whole blocks through the tables.
    static void encodeAlaw(const qint16 *in, quint8 *out, int n);
    static void encodeMulaw(const qint16 *in, quint8 *out, int n);
    static void decodeAlaw(const quint8 *in, qint16 *out, int n);
    static void decodeMulaw(const quint8 *in, qint16 *out, int n);

    // The laws themselves, from which the tables are built.
    static quint8 computeAlaw(qint16 x);
    static quint8 computeMulaw(qint16 x);
    static qint16 computeAlawToLin(quint8 c);
    static qint16 computeMulawToLin(quint8 c);

    struct Tables
    {
        Tables();
        quint8 alawEnc[65536];
        quint8 mulawEnc[65536];
        qint16 alawDec[256];
        qint16 mulawDec[256];
    };
    static const Tables &tables();
};
