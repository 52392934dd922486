#pragma once

#include <QList>
#include <QtGlobal>

// The IPv4 addresses of the local host, in the order the lookup of the
// host's own name returns them (blocking). Tests replace the lookup.
class TNetLocalHost
{
public:
    static QList<quint32> ipv4();

    // Replaces the lookup with a fixed list until clearOverride().
    static void setOverride(const QList<quint32> &list);
    static void clearOverride();
};
