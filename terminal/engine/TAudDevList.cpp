/*
 * Chooses the back-end from the listed entries and reduces them to that back-end's names, without
 * duplicates and with the default first.
 */
#include "terminal/engine/TAudDevList.h"

const QString TAudDevList::PulseRealm = QStringLiteral("default");
const QString TAudDevList::AlsaRealm = QStringLiteral("alsa");
const QString TAudDevList::AlsaDefault = QStringLiteral("default");

namespace {
// ALSA's plugin definitions the toolkit lists beside the cards' devices.
const char *const AlsaPlugins[] = {"lavrate", "samplerate", "speexrate", "jack", "oss",
                                   "pulse",   "speex",      "upmix",     "vdownmix", "null"};
} // namespace

QString TAudDevList::backend(const QList<Entry> &entries)
{
    // One named server entry is enough; an empty list falls through to ALSA.
    for (const Entry &e : entries)
        if (e.realm == PulseRealm && !e.name.isEmpty())
            return PulseRealm;
    return AlsaRealm;
}

QString TAudDevList::backendName(const QString &realm)
{
    return realm == PulseRealm ? QStringLiteral("PulseAudio") : QStringLiteral("ALSA");
}

bool TAudDevList::isAlsaPlugin(const QString &name)
{
    // "pulse" as well as "pulse:DEVICE=...".
    const QString base = name.section(QLatin1Char(':'), 0, 0);
    // The whole part before the colon must match: "front:CARD=0" gives "front", which is not in
    // the table, so it stays a device.
    for (const char *p : AlsaPlugins)
        if (base == QLatin1String(p))
            return true;
    return false;
}

QStringList TAudDevList::names(const QList<Entry> &entries, const QString &realm, const QString &serverDefault)
{
    QStringList out;
    for (const Entry &e : entries) {
        if (e.realm != realm || e.name.isEmpty() || out.contains(e.name))
            continue;
        if (realm == AlsaRealm && isAlsaPlugin(e.name))
            continue;
        out.append(e.name);
    }
    // The index is -1 when the default is not listed and 0 when it already leads, and neither
    // needs a move. At 2, {a, b, default} becomes {default, a, b}.
    const int at = out.indexOf(realm == AlsaRealm ? AlsaDefault : serverDefault);
    if (at > 0)
        out.move(at, 0);
    return out;
}
