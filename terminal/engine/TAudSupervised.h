#pragma once

#include <QAudio>
#include <QString>

// The audio engine's devices as their supervisor sees them: the eight
// channels' outputs (0..7) and the microphone's input (Input).
class TAudSupervised
{
public:
    enum : int { Input = 8, Devices = 9 };
    virtual ~TAudSupervised();

    // The engine holds a device for it.
    virtual bool isOpen(int d) const = 0;
    // It was opened by its stored name (a device put in by a test is not).
    virtual bool named(int d) const = 0;
    // The stored name (empty: nothing stored).
    virtual QString storedName(int d) const = 0;
    virtual QAudio::State state(int d) const = 0;
    virtual QAudio::Error error(int d) const = 0;
    // Frames pulled or bytes captured since the device was opened.
    virtual quint64 progress(int d) const = 0;
    // Starts the open device again on its stored device; false when that is
    // not listed or the start failed at once.
    virtual bool reopen(int d) = 0;
    // Opens the stored device (it was missing); false when it is not listed.
    virtual bool open(int d) = 0;
    // Whether the stored device is in the list as it stands.
    virtual bool listed(int d) const = 0;
    // Its stream may be held by the sound server and sent late (the input's
    // recording on the server): a stall waits before a reopen.
    virtual bool mayPause(int d) const = 0;
};
