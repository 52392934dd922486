#pragma once

#include <QByteArray>
#include <QString>

// The PHY register block of the configuration image: 16 entries, each a
// register code and its value, host-order words. NT addresses registers by
// number, LT by a 16-bit code; the mode controls of the PHY editor read and
// write the bit fields below.
struct TDevPhyCfg
{
    static const int Entries = 16;
    static const int Size = 64;
    static const int TestSize = 66;   // op, ch and the 32 words big-endian

    // NT entries with mode fields, and the LT port control entry.
    enum { NtSwscr3 = 0, NtSwscr1 = 2, NtPbo = 5, LtP1cr = 12 };

    quint16 w[2 * Entries];   // code of entry n at 2n, its value at 2n + 1

    quint16 code(int n) const { return w[2 * n]; }
    quint16 value(int n) const { return w[2 * n + 1]; }
    void setValue(int n, quint16 v) { w[2 * n + 1] = v; }

    // The edition's register table.
    static QString name(bool nt, int n);
    static quint16 tableCode(bool nt, int n);
    static quint16 defaultValue(bool nt, int n);
    // LT code of a register address: 0xC000 or, with address bit 1 set, 0x3000.
    static quint16 ltCode(quint8 address);

    void setCodes(bool nt);
    void setDefaults(bool nt);   // values only

    bool autoMdi(bool nt) const;
    void setAutoMdi(bool nt, bool on);
    bool mdiSwitch(bool nt) const;
    void setMdiSwitch(bool nt, bool on);
    bool autoNeg(bool nt) const;
    void setAutoNeg(bool nt, bool on);
    // Link mode 0..3; LT with auto-negotiation on: an advertisement nibble
    // other than 0x3, 0xC, 0x5 reads as 3 and stays until a mode is chosen.
    int linkMode(bool nt) const;
    void setLinkMode(bool nt, int index);
    // NT TX power index (maximum cable length).
    quint16 pbo() const { return value(NtPbo); }
    void setPbo(quint16 v) { setValue(NtPbo, v); }

    // The live-test request: op 0, ch 0, then every word high byte first.
    QByteArray testPayload() const;
};

static_assert(sizeof(TDevPhyCfg) == TDevPhyCfg::Size, "PHY block layout");
