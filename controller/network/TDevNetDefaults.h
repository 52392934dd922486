#pragma once

#include <QtGlobal>

// The default network of the controller's IP channels: a private /24 whose
// address is the settings key NetworkKey (dotted IPv4 text; the host part is
// ignored). Host 1 is the gateway; an NT channel defaults to host B and talks
// to host A, an LT channel n is host A and talks to host B + n, so both
// editions' defaults address each other.
class TDevNetDefaults
{
public:
    static const char *const NetworkKey;       // "controller/defaultChannelNetwork"
    static const char *const BuiltInNetwork;   // "192.168.1.0"
    enum : quint32 { Gateway = 1, HostA = 20, HostB = 10, Mask = 0xFFFFFF00u };

    static quint32 network();
    // Address of host n of the default network.
    static quint32 host(quint32 n);
};
