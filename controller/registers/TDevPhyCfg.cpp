/*
 * Holds the Ethernet register list of either edition as code and value pairs, with default tables
 * and accessors for the link settings. The nt flag selects the table and the bit layout, so one
 * object has to be used with the same flag throughout. The setters read a register value, change
 * their own bits and write it back, leaving the other bits alone.
 */
#include "controller/registers/TDevPhyCfg.h"

namespace {

struct Entry
{
    const char *name;
    quint16 code;
    quint16 value;
};

// Row order is the entry order in w: setCodes and setDefaults copy row n to entry n, and indexes
// such as NtSwscr1 rely on it.
const Entry Nt[TDevPhyCfg::Entries] = {
    {"SWSCR3", 0x000B, 0x0000}, {"SWSCR2", 0x000A, 0x0004}, {"SWSCR1", 0x0009, 0xF801},
    {"MISR1", 0x0012, 0x0020},  {"PHYSCR", 0x0011, 0x010B}, {"PBO", 0x00AE, 0x0001},
    {"Rsrv0", 0x0001, 0x0000},  {"Rsrv1", 0x0001, 0x0000},  {"Rsrv2", 0x0001, 0x0000},
    {"Rsrv3", 0x0001, 0x0000},  {"Rsrv4", 0x0001, 0x0000},  {"Rsrv5", 0x0001, 0x0000},
    {"Rsrv6", 0x0001, 0x0000},  {"Rsrv7", 0x0001, 0x0000},  {"Rsrv8", 0x0001, 0x0000},
    {"Rsrv9", 0x0001, 0x0000}};

const Entry Lt[TDevPhyCfg::Entries] = {
    {"TXFDPR", 0xC084, 0x4000}, {"TXCR", 0xC070, 0x016E},   {"TXQCR", 0xC080, 0x0000},
    {"RXFDPR", 0x3086, 0x4800}, {"RXFCTR", 0xC09C, 0x0004}, {"RXDTTR", 0xC08C, 0x03E8},
    {"RXCR1", 0xC074, 0x7CE0},  {"RXCR2", 0x3076, 0x001F},  {"RXQCR", 0x3082, 0x00B0},
    {"FCLWR", 0xC0B0, 0x0500},  {"FCHWR", 0x30B2, 0x0300},  {"FCOWR", 0xC0B4, 0x0400},
    {"P1CR", 0x30F6, 0x009F},   {"P1SR", 0xC0F8, 0x8000},   {"mISR", 0x3092, 0xFFFF},
    {"mIER", 0xC090, 0xA800}};

// NT bits.
const quint16 Swscr1AutoMdi = 1u << 14;
const quint16 Swscr1AutoNeg = 1u << 13;
const int Swscr1ModeShift = 11;
const quint16 Swscr3Mdi = 0x0060;   // bits 6 and 5, written together
// LT bits of P1CR.
const quint16 P1crMdiOff = 1u << 10;   // automatic MDI/MDI-X off
const quint16 P1crMdi = 1u << 9;
const quint16 P1crAutoNeg = 1u << 7;
const int P1crModeShift = 5;
const quint16 P1crAdvert = 0x000F;
const quint16 Advert[4] = {0x3, 0xC, 0x5, 0xF};

// Out-of-range numbers are clamped: -1 gives the first row, a number past the end the last.
const Entry &entry(bool nt, int n)
{
    const int last = TDevPhyCfg::Entries - 1;
    return (nt ? Nt : Lt)[n < 0 ? 0 : n > last ? last : n];
}

quint16 withBits(quint16 v, quint16 bits, bool on)
{
    return on ? quint16(v | bits) : quint16(v & ~bits);
}

} // namespace

QString TDevPhyCfg::name(bool nt, int n)
{
    return QString::fromLatin1(entry(nt, n).name);
}

quint16 TDevPhyCfg::tableCode(bool nt, int n)
{
    return entry(nt, n).code;
}

quint16 TDevPhyCfg::defaultValue(bool nt, int n)
{
    return entry(nt, n).value;
}

quint16 TDevPhyCfg::ltCode(quint8 address)
{
    // Bit 1 of the address picks the prefix: 0x84 becomes 0xC084 and 0x86 becomes 0x3086, as in
    // the Lt table.
    return quint16((address & 0x02 ? 0x3000 : 0xC000) | address);
}

void TDevPhyCfg::setCodes(bool nt)
{
    for (int n = 0; n < Entries; ++n)
        w[2 * n] = tableCode(nt, n);
}

void TDevPhyCfg::setDefaults(bool nt)
{
    for (int n = 0; n < Entries; ++n)
        setValue(n, defaultValue(nt, n));
}

bool TDevPhyCfg::autoMdi(bool nt) const
{
    // The LT bit means off, so it is inverted here and in the setter.
    return nt ? value(NtSwscr1) & Swscr1AutoMdi : !(value(LtP1cr) & P1crMdiOff);
}

void TDevPhyCfg::setAutoMdi(bool nt, bool on)
{
    if (nt)
        setValue(NtSwscr1, withBits(value(NtSwscr1), Swscr1AutoMdi, on));
    else
        setValue(LtP1cr, withBits(value(LtP1cr), P1crMdiOff, !on));
}

bool TDevPhyCfg::mdiSwitch(bool nt) const
{
    // On NT either bit reads as on; the setter writes both alike.
    return nt ? value(NtSwscr3) & Swscr3Mdi : value(LtP1cr) & P1crMdi;
}

void TDevPhyCfg::setMdiSwitch(bool nt, bool on)
{
    if (nt)
        setValue(NtSwscr3, withBits(value(NtSwscr3), Swscr3Mdi, on));
    else
        setValue(LtP1cr, withBits(value(LtP1cr), P1crMdi, on));
}

bool TDevPhyCfg::autoNeg(bool nt) const
{
    return nt ? value(NtSwscr1) & Swscr1AutoNeg : value(LtP1cr) & P1crAutoNeg;
}

void TDevPhyCfg::setAutoNeg(bool nt, bool on)
{
    if (nt)
        setValue(NtSwscr1, withBits(value(NtSwscr1), Swscr1AutoNeg, on));
    else
        setValue(LtP1cr, withBits(value(LtP1cr), P1crAutoNeg, on));
}

int TDevPhyCfg::linkMode(bool nt) const
{
    if (nt)
        return (value(NtSwscr1) >> Swscr1ModeShift) & 3;
    const quint16 p = value(LtP1cr);
    // On LT the mode has two homes: bits 5 and 6 without autonegotiation, the advertised nibble
    // with it. Nibbles outside the three listed read as 3.
    if (!(p & P1crAutoNeg))
        return (p >> P1crModeShift) & 3;
    switch (p & P1crAdvert) {
    case 0x3: return 0;
    case 0xC: return 1;
    case 0x5: return 2;
    default: return 3;
    }
}

void TDevPhyCfg::setLinkMode(bool nt, int index)
{
    if (nt) {
        const quint16 v = value(NtSwscr1) & ~(3u << Swscr1ModeShift);
        setValue(NtSwscr1, quint16(v | ((index & 3) << Swscr1ModeShift)));
        return;
    }
    // The current autonegotiation bit decides which field is written, so call setAutoNeg first.
    // With it on, index 1 turns 0x009F into 0x009C; with it off, index 2 turns 0x001F into 0x005F.
    // An index out of range selects 0xF in the first case and is cut to its low two bits in the
    // second.
    const quint16 p = value(LtP1cr);
    if (p & P1crAutoNeg) {
        const quint16 nibble = index >= 0 && index < 4 ? Advert[index] : 0xF;
        setValue(LtP1cr, quint16((p & ~P1crAdvert) | nibble));
    } else {
        setValue(LtP1cr, quint16((p & ~(3u << P1crModeShift)) | ((index & 3) << P1crModeShift)));
    }
}

QByteArray TDevPhyCfg::testPayload() const
{
    // The first two bytes stay zero and the words follow high byte first: code 0x000B in w[0]
    // gives 0x00, 0x0B at bytes 2 and 3. TestSize has to be at least 2 + 4 * Entries.
    QByteArray out(TestSize, '\0');
    for (int i = 0; i < 2 * Entries; ++i) {
        out[2 + 2 * i] = char(w[i] >> 8);
        out[3 + 2 * i] = char(w[i] & 0xFF);
    }
    return out;
}
