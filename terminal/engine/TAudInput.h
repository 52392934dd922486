#pragma once

#include <QAudio>
#include <QObject>

class QIODevice;

// The audio engine's view of a capture device in push mode: started, it
// hands out the device that delivers the captured bytes; it reports its
// state, its error and the bytes it claims are ready.
class TAudInput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TAudInput() override;

    // The device delivering the bytes, or nullptr when the input cannot start.
    virtual QIODevice *start() = 0;
    virtual void stop() = 0;
    virtual QAudio::State state() const = 0;
    virtual QAudio::Error error() const = 0;
    virtual qint64 bytesReady() const = 0;
    // Asked of the sound server and not yet answered (not started over).
    virtual bool opening() const { return false; }
    // Its stream is on the sound server, which may hold its deliveries and
    // send them late.
    virtual bool onServer() const { return false; }

signals:
    void stateChanged(QAudio::State state);
    // The sound server moved the stream to another device (its name).
    void moved(const QString &device);
};
