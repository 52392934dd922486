#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

// The local host's IPv4 addresses for the terminal channels, from two
// sources: the lookup of the host's own name and the network interfaces
// that are up. The lookup may wait for DNS: it runs once, in a thread of
// its own that nobody waits for (the program may end while a name server
// is silent), and its answer is kept; until it has come the interfaces
// stand in. Loopback addresses (127/8) never make the automatic choice while
// another address exists: on Debian-style hosts the own name maps to
// 127.0.1.1. Everything here is for the GUI thread. Tests replace the
// sources.
class TNetLocalHost
{
public:
    // The automatic local address of a channel, at once: the first
    // non-loopback address of the lookup once it has answered, else the
    // first non-loopback address of an interface, else 0 (any address).
    static quint32 automatic();
    // Starts the lookup of the host's own name unless it has been started.
    static void lookUpName();
    // The addresses a channel window offers: the interfaces' addresses,
    // non-loopback first, each once.
    static QList<quint32> ipv4();

    // The channel window's list over given interface addresses (those up).
    static QList<quint32> offered(const QList<quint32> &interfaces);
    static bool isLoopback(quint32 ip) { return (ip >> 24) == 127; }

    // A lookup: started once, it calls its answer with the addresses
    // found, at once or later.
    using Answer = std::function<void(const QList<quint32> &)>;
    using Lookup = std::function<void(const Answer &)>;

    // The name resolver the real lookup's thread calls (the system's
    // getaddrinfo by default; nullptr restores it): its IPv4 addresses.
    using Resolver = std::function<QList<quint32>(const QString &name)>;
    static void setResolver(const Resolver &resolver);

    // Replaces both sources until clearOverride(): a lookup answering at
    // once, or one of the test's own.
    static void setSources(const QList<quint32> &lookup, const QList<quint32> &interfaces);
    static void setLookup(const Lookup &lookup, const QList<quint32> &interfaces);
    // A fixed answer: automatic() is its first address (0 when empty),
    // ipv4() the list as given; for tests that must stay on one address.
    static void setOverride(const QList<quint32> &list);
    static void clearOverride();
};
