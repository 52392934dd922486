#include "terminal/engine/TNetLocalHost.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace {
enum class Mode { Real, Sources, Fixed };
Mode mode = Mode::Real;
TNetLocalHost::Lookup lookupSeam;
QList<quint32> ifaceList;
QList<quint32> fixedList;

// The lookup of the own name: asked once, its answer kept.
enum class Named { NotAsked, Asking, Answered };
Named named = Named::NotAsked;
QList<quint32> namedList;
// Counts the source changes: an answer to an older lookup is dropped.
quint32 sourcesEpoch = 0;

void forgetName()
{
    ++sourcesEpoch;
    named = Named::NotAsked;
    namedList.clear();
}

void realLookup(const TNetLocalHost::Answer &answer)
{
    // Answered in the GUI thread; the lookup itself runs in the toolkit's
    // own threads.
    QHostInfo::lookupHost(QHostInfo::localHostName(), QCoreApplication::instance(),
                          [answer](const QHostInfo &info) {
                              QList<quint32> out;
                              for (const QHostAddress &a : info.addresses())
                                  if (a.protocol() == QAbstractSocket::IPv4Protocol)
                                      out.append(a.toIPv4Address());
                              answer(out);
                          });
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

void TNetLocalHost::lookUpName()
{
    if (mode == Mode::Fixed || named != Named::NotAsked)
        return;
    if (mode == Mode::Real && !QCoreApplication::instance())
        return;
    named = Named::Asking;
    const quint32 epoch = sourcesEpoch;
    const Answer answer = [epoch](const QList<quint32> &list) {
        if (epoch != sourcesEpoch || named != Named::Asking)
            return;
        namedList = list;
        named = Named::Answered;
    };
    if (mode == Mode::Sources) {
        if (lookupSeam)
            lookupSeam(answer);
    } else {
        realLookup(answer);
    }
}

quint32 TNetLocalHost::automatic()
{
    if (mode == Mode::Fixed)
        return fixedList.isEmpty() ? 0 : fixedList.first();
    lookUpName();
    // The interfaces are asked only when the lookup gives no other address.
    const quint32 fromName = named == Named::Answered ? firstOther(namedList) : 0;
    return fromName ? fromName : firstOther(interfaces());
}

QList<quint32> TNetLocalHost::ipv4()
{
    if (mode == Mode::Fixed)
        return fixedList;
    return offered(interfaces());
}

void TNetLocalHost::setSources(const QList<quint32> &lookup, const QList<quint32> &interfaces)
{
    setLookup([lookup](const Answer &answer) { answer(lookup); }, interfaces);
}

void TNetLocalHost::setLookup(const Lookup &lookup, const QList<quint32> &interfaces)
{
    forgetName();
    mode = Mode::Sources;
    lookupSeam = lookup;
    ifaceList = interfaces;
}

void TNetLocalHost::setOverride(const QList<quint32> &list)
{
    forgetName();
    mode = Mode::Fixed;
    fixedList = list;
}

void TNetLocalHost::clearOverride()
{
    forgetName();
    mode = Mode::Real;
    lookupSeam = nullptr;
    ifaceList.clear();
    fixedList.clear();
}
