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
    TAudServer *server = TAudServer::instance();
    // The server's list changed, it went, came or answered for the first time.
    connect(server, &TAudServer::devicesChanged, this, [this] {
        if (isListed)
            refresh();
    });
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

void TAudDevices::listAlsa()
{
    // Only ALSA's: the server's come from the program's own connection.
    for (int m = 0; m < 2; ++m) {
        const QAudio::Mode mode = m == 0 ? QAudio::AudioOutput : QAudio::AudioInput;
        QList<TAudDevList::Entry> entries;
        const QList<QAudioDeviceInfo> all = QAudioDeviceInfo::availableDevices(mode);
        for (const QAudioDeviceInfo &d : all)
            if (d.realm() == TAudDevList::AlsaRealm)
                entries.append({d.realm(), d.deviceName()});
        lists[m] = TAudDevList::names(entries, TAudDevList::AlsaRealm, QString());
        alsa[m].clear();
        for (const QString &name : lists[m])
            for (const QAudioDeviceInfo &d : all)
                if (d.realm() == TAudDevList::AlsaRealm && d.deviceName() == name) {
                    alsa[m].append(d);
                    break;
                }
    }
}

void TAudDevices::refresh()
{
    TAudServer *server = TAudServer::instance();
    const QString oldRealm = realm;
    const QStringList oldNames[2] = {lists[0], lists[1]};
    // The server's back-end once it answered in this run: while it is away
    // its devices are missing, and come back there.
    if (server->everReady()) {
        realm = TAudDevList::PulseRealm;
        lists[0] = server->sinks();
        lists[1] = server->sources();
        alsa[0].clear();
        alsa[1].clear();
    } else {
        realm = TAudDevList::AlsaRealm;
        listAlsa();
    }
    const bool first = !isListed;
    isListed = true;
    if (realm != logged) {
        logged = realm;
        emit mes(tr("Звук: %1, устройств вывода %2, ввода %3")
                     .arg(TAudDevList::backendName(realm))
                     .arg(lists[0].size())
                     .arg(lists[1].size()));
    }
    if (first || realm != oldRealm || lists[0] != oldNames[0] || lists[1] != oldNames[1]) {
        ++gen;
        emit changed();
    }
}

QStringList TAudDevices::names(QAudio::Mode mode)
{
    if (!isListed)
        refresh();
    return lists[modeIndex(mode)];
}

QString TAudDevices::backend()
{
    if (!isListed)
        refresh();
    return realm;
}

bool TAudDevices::onServer()
{
    return backend() == TAudDevList::PulseRealm;
}

QAudioDeviceInfo TAudDevices::alsaDevice(QAudio::Mode mode, const QString &name)
{
    for (const QAudioDeviceInfo &d : alsa[modeIndex(mode)])
        if (d.deviceName() == name)
            return d;
    return QAudioDeviceInfo();
}

bool TAudDevices::listed(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QString *out)
{
    const QStringList list = names(mode);
    for (const QString &d : list) {
        if (TAudDevName::matches(d, nameLen, name)) {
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

bool TAudDevices::find(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QString *out)
{
    // The server's list is current by its events; ALSA's is listed again
    // only when a name is not in it (listing takes a while).
    const bool fresh = !isListed;
    if (listed(mode, nameLen, name, out))
        return true;
    if (fresh || onServer())
        return false;
    refresh();
    return listed(mode, nameLen, name, out);
}
