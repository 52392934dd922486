#include "terminal/engine/TNetLocalHost.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace {
enum class Mode { Real, Sources, Fixed };
Mode mode = Mode::Real;
QList<quint32> lookupList;
QList<quint32> ifaceList;
QList<quint32> fixedList;

QList<quint32> lookup()
{
    if (mode == Mode::Sources)
        return lookupList;
    QList<quint32> out;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out.append(a.toIPv4Address());
    return out;
}

QList<quint32> interfaces()
{
    if (mode == Mode::Sources)
        return ifaceList;
    QList<quint32> out;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append(e.ip().toIPv4Address());
    }
    return out;
}

quint32 firstOther(const QList<quint32> &list)
{
    for (quint32 ip : list)
        if (ip != 0 && !TNetLocalHost::isLoopback(ip))
            return ip;
    return 0;
}
}

QList<quint32> TNetLocalHost::offered(const QList<quint32> &interfaces)
{
    QList<quint32> out;
    for (int loop = 0; loop < 2; ++loop)
        for (quint32 ip : interfaces)
            if (ip != 0 && isLoopback(ip) == (loop == 1) && !out.contains(ip))
                out.append(ip);
    return out;
}

quint32 TNetLocalHost::automatic()
{
    if (mode == Mode::Fixed)
        return fixedList.isEmpty() ? 0 : fixedList.first();
    // The interfaces are asked only when the lookup gives no other address.
    const quint32 named = firstOther(lookup());
    return named ? named : firstOther(interfaces());
}

QList<quint32> TNetLocalHost::ipv4()
{
    if (mode == Mode::Fixed)
        return fixedList;
    return offered(interfaces());
}

void TNetLocalHost::setSources(const QList<quint32> &lookup, const QList<quint32> &interfaces)
{
    mode = Mode::Sources;
    lookupList = lookup;
    ifaceList = interfaces;
}

void TNetLocalHost::setOverride(const QList<quint32> &list)
{
    mode = Mode::Fixed;
    fixedList = list;
}

void TNetLocalHost::clearOverride()
{
    mode = Mode::Real;
    lookupList.clear();
    ifaceList.clear();
    fixedList.clear();
}
