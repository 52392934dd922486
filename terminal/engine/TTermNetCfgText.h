#pragma once

#include <QString>

#include "terminal/engine/TTermNetCfg.h"

// The text fields of a channel record: the UTF-16 name (10 units) and the
// 8-bit DNS name (60 bytes), both without a terminating 0 when full.
class TTermNetCfgText
{
public:
    enum : int { NameUnits = 10, DnsBytes = 60 };

    static QString name(const TTermNetCfg &cfg);
    // The first 10 UTF-16 units of text, the rest filled with 0.
    static void setName(TTermNetCfg *cfg, const QString &text);

    static QString dns(const TTermNetCfg &cfg);
    // The low 8 bits of the first 60 UTF-16 units, the rest filled with 0.
    static void setDns(TTermNetCfg *cfg, const QString &text);

    // What the channel connects to: dotted ctrlIp when addressed by IPv4,
    // else the DNS name.
    static QString host(const TTermNetCfg &cfg);
};
