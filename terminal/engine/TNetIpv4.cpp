#include "terminal/engine/TNetIpv4.h"

#include <QStringList>

bool TNetIpv4::parse(const QString &text, quint32 *ip)
{
    const QStringList groups = text.split(QLatin1Char('.'));
    if (groups.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &g : groups) {
        // split() keeps empty parts, so "1..2.3" has four groups and is refused here; the limit of
        // three digits also keeps n from overflowing.
        if (g.isEmpty() || g.size() > 3)
            return false;
        int n = 0;
        for (const QChar c : g) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            n = n * 10 + (c.unicode() - '0');
        }
        if (n > 255)
            return false;
        value = (value << 8) | quint32(n);
    }
    // A null ip just checks the text; on failure *ip keeps its value.
    if (ip)
        *ip = value;
    return true;
}

QString TNetIpv4::text(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip >> 24)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF);
}
