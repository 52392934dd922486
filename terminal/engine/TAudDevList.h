#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The device list of one audio back-end, from entries named by the toolkit's
// audio plugins' keys (ALSA's as its ALSA plugin names them, TAudAlsaList;
// the server's). The program uses the devices of one of them.
class TAudDevList
{
public:
    struct Entry
    {
        QString realm; // the toolkit's plugin
        QString name;
    };

    // The plugins' keys: PulseAudio's plugin is the toolkit's "default".
    static const QString PulseRealm;
    static const QString AlsaRealm;
    // ALSA's default device (its "default" plugin).
    static const QString AlsaDefault;

    // PulseAudio when its server answers (its plugin then lists named
    // devices; without a server it lists one nameless device), otherwise ALSA.
    static QString backend(const QList<Entry> &entries);
    // The back-end's name for the log.
    static QString backendName(const QString &realm);
    // Names of the back-end's real devices, its default first: ALSA's
    // "default", or the server's default device. ALSA's plugin entries (rate
    // converters, sound servers, mixers) are left out.
    static QStringList names(const QList<Entry> &entries, const QString &realm, const QString &serverDefault);
    // Whether an ALSA device name is one of ALSA's plugins rather than a device.
    static bool isAlsaPlugin(const QString &name);
};
