/*
 * Gives the text forms of a service index and of a socket's two ends.
 */
#include "terminal/engine/TNetChannel.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include "terminal/engine/TNetIpv4.h"

const char *TNetChannel::serviceName(int s)
{
    static const char *const names[Services] = {"AUDIO", "ARS", "TMS", "LOCATION", "TELEMETRY"};
    // An index outside 0..4 gives an empty string, so the result is never null.
    return s >= 0 && s < Services ? names[s] : "";
}

QString TNetChannel::endpoints(const QAbstractSocket *s)
{
    return TNetIpv4::text(s->localAddress().toIPv4Address()) + QStringLiteral("[") +
           QString::number(s->localPort()) + QStringLiteral("] <=> ") +
           TNetIpv4::text(s->peerAddress().toIPv4Address()) + QStringLiteral("[") +
           QString::number(s->peerPort()) + QStringLiteral("]");
}
