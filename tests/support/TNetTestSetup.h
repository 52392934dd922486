#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <cstring>

#include "link/TFifo.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TTermNetCfg.h"
#include "terminal/engine/TTermNetCfgText.h"

// Channel settings for the network tests: the controller on 127.0.0.1, the
// local host seen as 127.0.0.1 only (never the default controller address).
class TNetTestSetup
{
public:
    TNetTestSetup() { TNetLocalHost::setOverride({QHostAddress(QHostAddress::LocalHost).toIPv4Address()}); }
    ~TNetTestSetup() { TNetLocalHost::clearOverride(); }

    static quint32 loopback() { return QHostAddress(QHostAddress::LocalHost).toIPv4Address(); }

    // Enabled, automatic local parameters, controller by IPv4 address.
    static TTermNetCfg cfg(quint16 ctrlPort, const QString &name = QStringLiteral("Loop"))
    {
        TTermNetCfg c;
        std::memset(&c, 0, sizeof c);
        TTermNetCfgText::setName(&c, name);
        c.flags = TTermNetCfg_Enabled | TTermNetCfg_AutoLocal | TTermNetCfg_ByIp;
        c.localIp = loopback();
        c.ctrlIp = loopback();
        c.ctrlTcpPort = ctrlPort;
        for (int s = 0; s < 5; ++s)
            c.rtcpTimer[s] = 1;
        return c;
    }

    // Every message waiting in a FIFO, in order.
    static QList<QByteArray> drain(TFifo *f)
    {
        QList<QByteArray> out;
        quint8 buf[2048];
        quint16 len = sizeof buf;
        while (f->Get(buf, &len)) {
            out.append(QByteArray(reinterpret_cast<const char *>(buf), len));
            len = sizeof buf;
        }
        return out;
    }
};
