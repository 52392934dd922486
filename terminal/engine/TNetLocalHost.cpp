#include "terminal/engine/TNetLocalHost.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {
bool overridden = false;
QList<quint32> overrideList;
}

QList<quint32> TNetLocalHost::ipv4()
{
    if (overridden)
        return overrideList;
    QList<quint32> out;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out.append(a.toIPv4Address());
    return out;
}

void TNetLocalHost::setOverride(const QList<quint32> &list)
{
    overridden = true;
    overrideList = list;
}

void TNetLocalHost::clearOverride()
{
    overridden = false;
    overrideList.clear();
}
