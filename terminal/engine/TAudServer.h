#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QAudioSystemFactoryInterface;

// The PulseAudio server as the toolkit's plugin reaches it. The plugin holds
// one connection for the whole program; when the server goes away it tries
// once, 3 s later, to connect again and then never again. This class sees
// the loss (the plugin's own call of its failure handler), has the plugin
// connect again on the engine's retry interval, and reads the plugin's
// device names without listing every back-end's devices. GUI thread only.
class TAudServer : public QObject
{
    Q_OBJECT
public:
    static TAudServer *instance();

    // Whether the server's device names changed since the last call (false
    // without the plugin): a cheap look, made on every check.
    bool namesChanged();
    bool lost() const { return isLost; }
    // A device of the server failed as only a lost connection makes it fail.
    void sawFatal();
    enum class Reconnect { Waiting, Due, Impossible };
    // While lost: whether the plugin may be had to connect again now, at
    // most once per interval of the engine's clock and never while the
    // plugin's own try is due; Impossible when this plugin cannot.
    Reconnect reconnectState(qint64 nowMs, qint64 intervalMs) const;
    // Has the plugin connect again (when Due).
    void reconnect(qint64 nowMs);
    // A device of the server opened while it was lost: it answers again.
    void answered();

signals:
    void serverLost();
    void serverBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAudServer();
    void setLost();
    QList<QByteArray> deviceNames();

    QPointer<QObject> engine;        // the plugin's connection, once seen
    QAudioSystemFactoryInterface *plugin = nullptr;
    bool pluginLooked = false;
    QList<QByteArray> names;
    bool isLost = false;
    QElapsedTimer sinceFailure;      // real time: the plugin's own retry runs on it
    bool tried = false;
    qint64 triedAt = 0;
};
