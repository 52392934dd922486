/*
 * Builds controller MAC addresses and default identity blocks from a 4-byte prefix, read anew from
 * the settings on each call. Text that does not parse gives way to the built-in prefix, so the
 * 4-byte copies below have their full length.
 */
#include "link/TDevBoard.h"

#include <QSettings>
#include <QStringList>
#include <cstring>

#include "ui/TSettingsKeys.h"

const char *const TDevBoard_DefaultMacPrefix = "02:4B:35:16";

static QByteArray parsePrefix(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return QByteArray();
    QByteArray out;
    for (const QString &p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok, 16);
        // One bad part rejects the whole text, so a stored prefix is never used in part.
        if (!ok || v > 0xFF)
            return QByteArray();
        out.append(char(v));
    }
    return out;
}

QByteArray devMacPrefix()
{
    const QString stored = QSettings().value(QLatin1String(TSettingsKeys::MacPrefix)).toString();
    const QByteArray p = parsePrefix(stored);
    return p.size() == 4 ? p : parsePrefix(QLatin1String(TDevBoard_DefaultMacPrefix));
}

void devMacFromSerial(quint16 serial, bool nt, quint8 mac[6])
{
    const QByteArray prefix = devMacPrefix();
    std::memcpy(mac, prefix.constData(), 4);
    // Serial 100 gives 406 (0x0196) for LT and 407 (0x0197) for NT.
    const quint16 tail = quint16(2 * serial + (nt ? 207 : 206));
    mac[4] = quint8(tail >> 8);
    mac[5] = quint8(tail);
}

void devBoardSetDefault(TDevBoardId &b, const QDate &date)
{
    const QByteArray prefix = devMacPrefix();
    std::memcpy(b.mac, prefix.constData(), 4);
    b.mac[4] = 0;
    b.mac[5] = 0;
    b.serial = 0;
    b.textLen = 0;
    // An invalid QDate returns 0 for year, month and day.
    b.year = quint16(date.year());
    b.month = quint8(date.month());
    b.day = quint8(date.day());
}
