#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TK526;
class TThreadAud;

// What the main window hands its terminal engines, in order: each channel
// setting as the network engine confirms it (its stsCfg, emitted by setCfg),
// and the audio settings as they leave the main window (the audio engine
// answers nothing; its state is read with outputLimit/inputAttached).
class TEngineWatch : public QObject
{
public:
    struct Call
    {
        QString slot;  // "setCfg", "setOutCfg", "setInpCfg"
        int num;       // channel, -1 for the input
        bool en;       // channel enabled (setCfg only)
        QString name;  // channel name (setCfg only)
    };

    explicit TEngineWatch(TK526 *w);

    QList<Call> calls;
    int count(const QString &slot) const;
    // "setCfg3", "setOutCfg0", "setInpCfg-1", ... in order.
    QStringList names() const;

    // The depth limit of channel ch's fixed jitter buffer in frames: the
    // frames of the output settings the engine holds. Leaves the buffer empty.
    static int outputLimit(TThreadAud *aud, quint8 ch);
};
