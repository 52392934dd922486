/*
 * Picks the local IPv4 address from a lookup of the host's own name, falling back to the network
 * interfaces. The first automatic() starts the lookup and does not wait for it. A real lookup
 * resolves on a detached thread and queues its answer to the application's thread, so the kept
 * name state needs no lock; the application pointer is shared with that thread and has one.
 * Replacing or clearing the sources raises sourcesEpoch, which makes late answers void.
 */
#include "terminal/engine/TNetLocalHost.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <arpa/inet.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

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

QList<quint32> systemResolve(const QString &name)
{
    QList<quint32> out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &found) != 0)
        return out;
    for (const addrinfo *a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            const quint32 ip = ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr);
            if (!out.contains(ip))
                out.append(ip);
        }
    ::freeaddrinfo(found);
    return out;
}

TNetLocalHost::Resolver resolver;

// Where a lookup's thread hands its answer: the application while it
// lives. Never destroyed, since a thread may end after the program's
// statics are gone.
struct Handover
{
    std::mutex lock;
    QCoreApplication *app = nullptr;
};

Handover &handover()
{
    static Handover *h = new Handover;
    return *h;
}

void applicationGone()
{
    // Waits for a thread that is just posting its answer, so the application is not destroyed
    // under invokeMethod().
    std::lock_guard<std::mutex> hold(handover().lock);
    handover().app = nullptr;
}

void realLookup(const TNetLocalHost::Answer &answer)
{
    {
        std::lock_guard<std::mutex> hold(handover().lock);
        // A null pointer means no routine is registered for this application; applicationGone()
        // sets it back to null, so a later application gets its own.
        if (!handover().app)
            qAddPostRoutine(&applicationGone); // runs as the application ends
        handover().app = QCoreApplication::instance();
    }
    const QString name = QHostInfo::localHostName();
    // Copied before the thread starts, which then never reads the static resolver that
    // setResolver() may change.
    const TNetLocalHost::Resolver resolve = resolver ? resolver : TNetLocalHost::Resolver(&systemResolve);
    // Detached: the toolkit's own lookups cannot be cancelled and are waited
    // for when the program ends.
    try {
        std::thread([name, resolve, answer] {
            const QList<quint32> list = resolve(name);
            // Taken only after the resolver has returned, so a slow name server never holds up
            // applicationGone().
            std::lock_guard<std::mutex> hold(handover().lock);
            if (QCoreApplication *app = handover().app)
                QMetaObject::invokeMethod(app, [list, answer] { answer(list); }, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the interfaces stand in for good.
    }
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
    // named stays NotAsked, so a call made once the application exists still starts the lookup.
    if (mode == Mode::Real && !QCoreApplication::instance())
        return;
    // Set before the lookup runs, because a lookup that answers at once would otherwise have its
    // answer dropped below.
    named = Named::Asking;
    const quint32 epoch = sourcesEpoch;
    const Answer answer = [epoch](const QList<quint32> &list) {
        // Drops an answer from before a source change, and a second answer to the same lookup.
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

void TNetLocalHost::setResolver(const Resolver &r)
{
    // Applies to a lookup started later; an answer already kept stays.
    resolver = r;
}

void TNetLocalHost::setSources(const QList<quint32> &lookup, const QList<quint32> &interfaces)
{
    setLookup([lookup](const Answer &answer) { answer(lookup); }, interfaces);
}

void TNetLocalHost::setLookup(const Lookup &lookup, const QList<quint32> &interfaces)
{
    // Makes the name unasked again; the new lookup starts with the next automatic() or
    // lookUpName().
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

// A resolver given to setResolver() stays in place.
void TNetLocalHost::clearOverride()
{
    forgetName();
    mode = Mode::Real;
    lookupSeam = nullptr;
    ifaceList.clear();
    fixedList.clear();
}
