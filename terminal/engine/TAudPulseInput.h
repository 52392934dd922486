#pragma once

#include "terminal/engine/TAudInput.h"
#include "terminal/engine/TAudPulseLink.h"
#include "terminal/engine/TAudPulseStream.h"

class TAudByteQueue;
struct pa_operation;

// A capture device of the sound server on a connection of its own
// (TAudPulseLink), opened once that connection stands: what the server
// records is queued in the device start() hands out, which says readyRead
// as it comes.
class TAudPulseInput : public TAudInput
{
    Q_OBJECT
public:
    TAudPulseInput(const QString &device, int bufferBytes, QObject *parent = nullptr);
    ~TAudPulseInput() override;

    QIODevice *start() override;
    void stop() override;
    QAudio::State state() const override;
    QAudio::Error error() const override;
    bool opening() const override { return link.connecting() || stream.opening(); }
    bool onServer() const override { return true; }
    qint64 bytesReady() const override;

private:
    void take();
    void linkChanged();
    // Its stream or connection failed: said once the program's connection answers.
    void failedNow();
    void confirm();
    void dropConfirming();
    void clearFailure();

    TAudPulseStream stream;
    TAudPulseLink link;
    TAudByteQueue *queue;
    bool asked = false;      // the stream was opened on its connection
    bool linkFailed = false; // the connection failed before that
    bool failed = false;     // its failure heard ...
    bool confirmed = false;  // ... and the program's connection answered since
    pa_operation *confirming = nullptr;
};
