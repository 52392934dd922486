#include "terminal/engine/TAudDevices.h"

#include <QMetaObject>
#include <alsa/asoundlib.h>
#include <cstdarg>
#include <cstdio>
#include <utility>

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

QStringList alsaNames(const QStringList &listed)
{
    QList<TAudDevList::Entry> entries;
    for (const QString &name : listed)
        entries.append({TAudDevList::AlsaRealm, name});
    return TAudDevList::names(entries, TAudDevList::AlsaRealm, QString());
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
        if (isListed || alsaListing)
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
    if (TAudServer::instance()->everReady())
        return;
    alsaLogged.store(true);
    emit mes(tr("Звук: ALSA сообщает: %1 (дальнейшие сообщения ALSA не выводятся)").arg(text));
}

void TAudDevices::listAlsa()
{
    // Only ALSA's: the server's come from the program's own connection.
    if (alsaListing) {
        alsaAgain = true;
    } else {
        alsaWaited = false;
        alsaListing = TAudAlsaList::start(this, [this](const std::shared_ptr<TAudAlsaList::Listing> &l) {
            alsaListed(l);
        });
    }
    if (alsaWaited)
        return;
    alsaWaited = true;
    const std::shared_ptr<TAudAlsaList::Listing> l = alsaListing;
    if (l->waitFor(AlsaWaitMs))
        alsaListed(l);
}

void TAudDevices::alsaListed(const std::shared_ptr<TAudAlsaList::Listing> &l)
{
    if (l != alsaListing)
        return; // taken already
    alsaListing.reset();
    // The server answered meanwhile: its devices are the back-end's.
    if (TAudServer::instance()->everReady())
        return;
    const TAudAlsaList::Lists got = l->result();
    take(TAudDevList::AlsaRealm, alsaNames(got.outputs), alsaNames(got.inputs));
    if (std::exchange(alsaAgain, false))
        listAlsa();
}

void TAudDevices::refresh()
{
    // The server's back-end once it answered in this run: while it is away
    // its devices are missing, and come back there.
    TAudServer *server = TAudServer::instance();
    if (server->everReady())
        take(TAudDevList::PulseRealm, server->sinks(), server->sources());
    else
        listAlsa();
}

void TAudDevices::take(const QString &newRealm, const QStringList &outputs, const QStringList &inputs)
{
    const QString oldRealm = realm;
    const QStringList oldNames[2] = {lists[0], lists[1]};
    realm = newRealm;
    lists[0] = outputs;
    lists[1] = inputs;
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
    if (!isListed && !alsaListing)
        refresh();
    return lists[modeIndex(mode)];
}

QString TAudDevices::backend()
{
    if (!isListed && !alsaListing)
        refresh();
    return realm;
}

bool TAudDevices::onServer()
{
    return backend() == TAudDevList::PulseRealm;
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
