#pragma once

#include <QString>
#include <QtGlobal>

#include "terminal/engine/TNetDefaultPort.h"

// Program settings behind the defaults of a terminal channel. The default
// controller address is the settings key CtrlIpKey (dotted IPv4 text) in the
// program's settings store; without it (or when it does not read as an
// address) a fixed private address is used.
class TTermNetDefaults
{
public:
    static const char *const CtrlIpKey;      // "terminal/defaultControllerIp"
    static const char *const BuiltInCtrlIp;  // "192.168.1.10"

    static quint32 ctrlIp();
    // Default port of channel ch (all seven ports of the record).
    static quint16 port(int ch) { return quint16(TNetDefaultPort::Value + ch); }
};
