#pragma once

#include <QAudio>
#include <QObject>
#include <QString>
#include <functional>

struct pa_context;
struct pa_stream;

// One stream of the sound server on the program's connection (TAudServer),
// opened without waiting: its state, the server's move of it and (for a
// recording) data to read arrive as the server's events, posted to the
// owner's thread. A stream that cannot open (no connection, a device the
// server does not have, a server that dies meanwhile) ends as a stopped
// stream with an error.
class TAudPulseStream
{
public:
    struct Events
    {
        std::function<void()> stateChanged;
        std::function<void(const QString &device)> moved;
        std::function<void()> readable; // a recording has data
    };
    enum class Dir { Playback, Record };

    TAudPulseStream(QObject *owner, Dir dir, const QString &device, int bufferBytes, Events events);
    ~TAudPulseStream();

    // Opens the stream, on the program's connection or on the one given;
    // one still being created is kept (not opened over).
    void open(pa_context *on = nullptr);
    // Closes it; one the server is still creating is disconnected as soon
    // as it exists and freed when it ends.
    void close();
    // Asked of the server and not yet created (or failed) there.
    bool opening() const;
    QAudio::State state() const { return st; }
    QAudio::Error error() const { return err; }
    // Bytes written to a playback stream since its open or since it last
    // ran empty (the server plays again once it has its start).
    qint64 writtenSinceEmpty() const { return sinceEmpty; }
    // The buffer the server granted a ready playback stream (0 before).
    int targetBytes() const { return target; }
    // Bytes the server takes now (playback; 0 when not playing).
    int writable() const;
    void write(const char *data, int len);
    // Takes what the server recorded (record); appended to out.
    void read(QByteArray *out);

private:
    struct Hook;
    void stateNow(int paState);
    void post(quint32 openingNo, std::function<void()> f);

    QObject *owner;
    Dir dir;
    QString device;
    int bufferBytes;
    Events ev;
    pa_stream *s = nullptr;
    Hook *hook = nullptr;
    quint32 gen = 0;
    bool wasReady = false;
    qint64 sinceEmpty = 0;
    int target = 0;
    QAudio::State st = QAudio::StoppedState;
    QAudio::Error err = QAudio::NoError;
};
