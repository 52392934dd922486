#include "terminal/engine/TAudDevices.h"

#include <QMetaObject>
#include <alsa/asoundlib.h>
#include <cstdarg>
#include <cstdio>

#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TAudServer.h"

std::atomic<int> TAudDevices::alsaCount{0};
std::atomic<bool> TAudDevices::alsaPosted{false};
std::atomic<bool> TAudDevices::alsaLogged{false};

namespace {
int modeIndex(QAudio::Mode mode)
{
    return mode == QAudio::AudioInput ? 1 : 0;
}
} // namespace

TAudDevices *TAudDevices::instance()
{
    static TAudDevices *devices = new TAudDevices;
    return devices;
}

TAudDevices::TAudDevices()
{
    // The ALSA library writes its errors to standard error: a missing card
    // when listing or opening without a sound server, an underrun per period.
    snd_lib_error_set_handler(&TAudDevices::onAlsaError);
}

void TAudDevices::onAlsaError(const char *file, int line, const char *function, int, const char *fmt, ...)
{
    // Any thread of the audio libraries may call it; the log line is posted,
    // one at a time, until one has been logged.
    alsaCount.fetch_add(1);
    if (alsaLogged.load() || alsaPosted.exchange(true))
        return;
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    const QString where = QStringLiteral("%1:%2 (%3)").arg(QString::fromLocal8Bit(file)).arg(line).arg(
        QString::fromLocal8Bit(function));
    const QString s = QString::fromLocal8Bit(text) + QStringLiteral(" в ") + where;
    TAudDevices *d = instance();
    QMetaObject::invokeMethod(d, [d, s] { d->alsaMessage(s); }, Qt::QueuedConnection);
}

void TAudDevices::alsaMessage(const QString &text)
{
    alsaPosted.store(false);
    if (backend() != TAudDevList::AlsaRealm)
        return;
    alsaLogged.store(true);
    emit mes(tr("Звук: ALSA сообщает: %1 (дальнейшие сообщения ALSA не выводятся)").arg(text));
}

void TAudDevices::refresh()
{
    QList<QAudioDeviceInfo> all[2] = {QAudioDeviceInfo::availableDevices(QAudio::AudioOutput),
                                      QAudioDeviceInfo::availableDevices(QAudio::AudioInput)};
    QList<TAudDevList::Entry> entries[2];
    for (int m = 0; m < 2; ++m)
        for (const QAudioDeviceInfo &d : all[m])
            entries[m].append({d.realm(), d.deviceName()});
    const QString oldRealm = realm;
    const QStringList oldNames[2] = {nameList(lists[0]), nameList(lists[1])};
    realm = TAudDevList::backend(entries[0] + entries[1]);
    // A server that answers with no device left (its only sink unloaded)
    // is still the back-end: its devices come back there.
    if (realm == TAudDevList::AlsaRealm && oldRealm == TAudDevList::PulseRealm && !TAudServer::instance()->lost())
        realm = TAudDevList::PulseRealm;
    const QAudioDeviceInfo defaults[2] = {QAudioDeviceInfo::defaultOutputDevice(),
                                          QAudioDeviceInfo::defaultInputDevice()};
    for (int m = 0; m < 2; ++m) {
        const QString def = defaults[m].realm() == realm ? defaults[m].deviceName() : QString();
        lists[m].clear();
        for (const QString &name : TAudDevList::names(entries[m], realm, def))
            for (const QAudioDeviceInfo &d : all[m])
                if (d.realm() == realm && d.deviceName() == name) {
                    lists[m].append(d);
                    break;
                }
    }
    const bool first = !isListed;
    isListed = true;
    TAudServer::instance()->namesChanged(); // the server's names as listed now
    if (realm != logged) {
        logged = realm;
        emit mes(tr("Звук: %1, устройств вывода %2, ввода %3")
                     .arg(TAudDevList::backendName(realm))
                     .arg(lists[0].size())
                     .arg(lists[1].size()));
    }
    if (first || realm != oldRealm || nameList(lists[0]) != oldNames[0] || nameList(lists[1]) != oldNames[1]) {
        ++gen;
        emit changed();
    }
}

const QList<QAudioDeviceInfo> &TAudDevices::devices(QAudio::Mode mode)
{
    if (!isListed)
        refresh();
    return lists[modeIndex(mode)];
}

QStringList TAudDevices::nameList(const QList<QAudioDeviceInfo> &list)
{
    QStringList out;
    for (const QAudioDeviceInfo &d : list)
        out.append(d.deviceName());
    return out;
}

QStringList TAudDevices::names(QAudio::Mode mode)
{
    return nameList(devices(mode));
}

QString TAudDevices::backend()
{
    if (!isListed)
        refresh();
    return realm;
}

bool TAudDevices::listed(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QAudioDeviceInfo *out)
{
    const QList<QAudioDeviceInfo> &list = devices(mode);
    for (const QAudioDeviceInfo &d : list) {
        if (TAudDevName::matches(d.deviceName(), nameLen, name)) {
            if (out)
                *out = d;
            return true;
        }
    }
    // Files saved while the list began with ALSA's plugin "default" name it;
    // on a desktop that plugin plays through the sound server's default device.
    if (realm == TAudDevList::PulseRealm && !list.isEmpty()
        && TAudDevName::fromCfg(nameLen, name) == TAudDevList::AlsaDefault) {
        if (out)
            *out = list.first();
        return true;
    }
    return false;
}

bool TAudDevices::find(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QAudioDeviceInfo *out)
{
    // Listing is a server round trip (25..43 ms with PulseAudio): one list,
    // made again only when a name is not in it.
    const bool fresh = !isListed;
    if (listed(mode, nameLen, name, out))
        return true;
    if (fresh)
        return false;
    refresh();
    return listed(mode, nameLen, name, out);
}
