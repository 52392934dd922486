#pragma once

#include <QtGlobal>

// Accessor of the 28-byte identity header inside some TDevFile (image + 12).
// Detached, every accessor returns the default noted beside it.
class TDevFileHdr
{
public:
    TDevFileHdr() = default;
    explicit TDevFileHdr(quint8 *hdr) : p(hdr) {}

    void clear() { p = nullptr; }
    void attach(quint8 *hdr) { p = hdr; }
    bool attached() const { return p != nullptr; }

    // Default header: model 0x0400/0x0401, DSP 4.3.0, MCU 4.3.0.
    void setDefault(bool nt);

    quint16 model() const;            // [0]
    int edition() const;              // [2]: 0 LT, 1 NT
    quint8 family() const;            // [4]
    quint8 dspMajor() const;          // [4]
    quint8 dspMinor() const;          // [3]
    quint8 dspBuild() const;          // [0]
    const quint16 *dspDieId() const;  // [null], four words
    quint16 dspChipId() const;        // [0]
    quint8 mcuMajor() const;          // [4]
    quint8 mcuMinor() const;          // [3]
    quint8 mcuBuild() const;          // [0]
    const quint16 *mcuUid() const;    // [null], six words

private:
    quint8 *p = nullptr;
};
