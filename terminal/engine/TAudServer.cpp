#include "terminal/engine/TAudServer.h"

#include <QAudioSystemPlugin>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include "terminal/engine/TAudDevList.h"

namespace {
// The plugin's class and the slot that connects it (Qt 5.15's PulseAudio plugin).
const char EngineClass[] = "QPulseAudioEngine";
const char ConnectSlot[] = "prepare";
// The plugin tries once itself, this long after the loss.
const qint64 PluginRetryMs = 3000;
// Its try must have run before ours: a second connection would be leaked.
const qint64 PluginRetryMarginMs = 1000;
} // namespace

TAudServer *TAudServer::instance()
{
    static TAudServer *server = new TAudServer;
    return server;
}

TAudServer::TAudServer()
{
    // The failure handler is called through the event loop: seen here.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool TAudServer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MetaCall && qstrcmp(watched->metaObject()->className(), EngineClass) == 0) {
        engine = watched;
        setLost();
        sinceFailure.start();
    }
    return false;
}

void TAudServer::setLost()
{
    if (isLost)
        return;
    isLost = true;
    emit serverLost();
}

void TAudServer::sawFatal()
{
    setLost();
    if (!sinceFailure.isValid())
        sinceFailure.start();
}

TAudServer::Reconnect TAudServer::reconnectState(qint64 nowMs, qint64 intervalMs) const
{
    if (!engine || engine->metaObject()->indexOfMethod(QByteArray(ConnectSlot) + "()") < 0)
        return Reconnect::Impossible;
    if (!isLost || sinceFailure.elapsed() < PluginRetryMs + PluginRetryMarginMs || (tried && nowMs - triedAt < intervalMs))
        return Reconnect::Waiting;
    return Reconnect::Due;
}

void TAudServer::reconnect(qint64 nowMs)
{
    tried = true;
    triedAt = nowMs;
    // A connect that fails later than at once schedules the plugin's own try again.
    sinceFailure.start();
    QMetaObject::invokeMethod(engine, ConnectSlot, Qt::DirectConnection);
}

void TAudServer::answered()
{
    if (!isLost)
        return;
    isLost = false;
    tried = false;
    emit serverBack();
}

QList<QByteArray> TAudServer::deviceNames()
{
    if (!pluginLooked) {
        pluginLooked = true;
        // The toolkit loaded the plugin from one of these; the loader gives
        // that same instance.
        for (const QString &dir : QCoreApplication::libraryPaths()) {
            const QDir audio(dir + QStringLiteral("/audio"));
            for (const QString &file : audio.entryList(QDir::Files)) {
                QPluginLoader loader(audio.filePath(file));
                const QJsonArray keys = loader.metaData().value(QStringLiteral("MetaData")).toObject().value(
                    QStringLiteral("Keys")).toArray();
                if (!keys.contains(TAudDevList::PulseRealm))
                    continue;
                plugin = qobject_cast<QAudioSystemFactoryInterface *>(loader.instance());
                if (plugin)
                    break;
            }
            if (plugin)
                break;
        }
    }
    if (!plugin)
        return {};
    return plugin->availableDevices(QAudio::AudioOutput) + QList<QByteArray>{QByteArray()}
           + plugin->availableDevices(QAudio::AudioInput);
}

bool TAudServer::namesChanged()
{
    const QList<QByteArray> now = deviceNames();
    if (now == names)
        return false;
    names = now;
    return true;
}
