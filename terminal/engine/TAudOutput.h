#pragma once

#include <QAudio>
#include <QObject>

class QIODevice;

// The audio engine's view of a playback device in pull mode: started on a
// source it pulls from; it reports its state and its error.
class TAudOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TAudOutput() override;

    virtual void start(QIODevice *source) = 0;
    virtual void stop() = 0;
    virtual QAudio::State state() const = 0;
    virtual QAudio::Error error() const = 0;
    // Asked of the sound server and not yet answered (not started over).
    virtual bool opening() const { return false; }

signals:
    void stateChanged(QAudio::State state);
    // The sound server moved the stream to another device (its name).
    void moved(const QString &device);
};
