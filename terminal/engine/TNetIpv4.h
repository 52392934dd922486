#pragma once

#include <QString>
#include <QtGlobal>

// Dotted IPv4 text <-> the 32-bit number with the first dotted number in the
// most significant byte. Groups are decimal: "010" is 10, never octal.
class TNetIpv4
{
public:
    // Four groups of 1..3 decimal digits, each 0..255, separated by dots.
    static bool parse(const QString &text, quint32 *ip);
    static QString text(quint32 ip);
};
