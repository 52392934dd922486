#pragma once

#include <QObject>
#include <functional>

struct pa_context;

// A connection of its own to the sound server the program is connected to
// (TAudServer's), on the program's loop, for one recording: PipeWire's
// PulseAudio server holds a recording's data while any other message to
// its connection waits to be sent, and with the processor busy the
// outputs' requests wait there in every period. Its state arrives as the
// server's events, posted to the owner's thread.
class TAudPulseLink
{
public:
    TAudPulseLink(QObject *owner, std::function<void()> stateChanged);
    ~TAudPulseLink();

    // Connects; false when the program has no connection to the server.
    bool open();
    // Closes it: the server frees every stream it made on it, also one it
    // is still creating.
    void close();
    bool connecting() const;
    // Connected (lock the loop around the use of context()).
    bool ready() const;
    pa_context *context() const { return ctx; }

private:
    struct Hook;
    int stateNow() const;

    QObject *owner;
    std::function<void()> changed;
    pa_context *ctx = nullptr;
    Hook *hook = nullptr;
    quint32 gen = 0;
};
