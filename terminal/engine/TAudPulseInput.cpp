#include "terminal/engine/TAudPulseInput.h"

#include <pulse/pulseaudio.h>

#include "terminal/engine/TAudByteQueue.h"
#include "terminal/engine/TAudServer.h"

TAudPulseInput::TAudPulseInput(const QString &device, int bufferBytes, QObject *parent)
    : TAudInput(parent),
      stream(this, TAudPulseStream::Dir::Record, device, bufferBytes,
             {[this] {
                  if (stream.state() == QAudio::StoppedState)
                      failedNow();
                  else
                      emit stateChanged(stream.state());
              },
              [this](const QString &d) { emit moved(d); },
              [this] { take(); }}),
      link(this, [this] { linkChanged(); }),
      queue(new TAudByteQueue(this))
{
}

TAudPulseInput::~TAudPulseInput()
{
    dropConfirming();
    stream.close();
    link.close();
}

QIODevice *TAudPulseInput::start()
{
    queue->clearAll();
    stream.close();
    clearFailure();
    asked = false;
    linkFailed = !link.open();
    if (linkFailed)
        QMetaObject::invokeMethod(this, [this] { failedNow(); }, Qt::QueuedConnection);
    return queue;
}

void TAudPulseInput::stop()
{
    clearFailure();
    stream.close();
    link.close();
    asked = false;
    linkFailed = false;
}

QAudio::State TAudPulseInput::state() const
{
    // Opening while its connection is made, and while its failure waits for
    // the program's connection to answer.
    if (failed && !confirmed)
        return QAudio::IdleState;
    if (!asked)
        return linkFailed || !link.context() ? QAudio::StoppedState : QAudio::IdleState;
    return stream.state();
}

QAudio::Error TAudPulseInput::error() const
{
    if (failed && !confirmed)
        return QAudio::NoError;
    if (!asked)
        return linkFailed ? QAudio::OpenError : QAudio::NoError;
    return stream.error();
}

void TAudPulseInput::failedNow()
{
    // Its connection and the program's end apart as the server goes: the
    // failure is said once the program's answers (a failure of its own),
    // and not while it goes (its loss is said instead).
    if (failed)
        return;
    failed = true;
    TAudServer *server = TAudServer::instance();
    pa_threaded_mainloop *ml = server->loop();
    if (server->ready() && ml) {
        pa_threaded_mainloop_lock(ml);
        pa_context *main = server->context();
        if (main && pa_context_get_state(main) == PA_CONTEXT_READY)
            confirming = pa_context_get_server_info(
                main,
                [](pa_context *, const pa_server_info *, void *me) {
                    auto *self = static_cast<TAudPulseInput *>(me);
                    QMetaObject::invokeMethod(self, [self] { self->confirm(); }, Qt::QueuedConnection);
                },
                this);
        pa_threaded_mainloop_unlock(ml);
        if (confirming)
            return;
        if (server->ready())
            return; // going: its loss comes, and the supervisor looks then
    }
    confirm();
}

void TAudPulseInput::confirm()
{
    dropConfirming();
    if (!failed || confirmed)
        return;
    confirmed = true;
    emit stateChanged(state());
}

void TAudPulseInput::dropConfirming()
{
    if (!confirming)
        return;
    pa_threaded_mainloop *ml = TAudServer::instance()->loop();
    pa_threaded_mainloop_lock(ml);
    pa_operation_cancel(confirming);
    pa_operation_unref(confirming);
    confirming = nullptr;
    pa_threaded_mainloop_unlock(ml);
}

void TAudPulseInput::clearFailure()
{
    dropConfirming();
    // Its answer posted before the cancel finds nothing to confirm.
    failed = false;
    confirmed = false;
}

void TAudPulseInput::linkChanged()
{
    if (asked)
        return; // the stream says its own end
    if (link.ready()) {
        asked = true;
        stream.open(link.context());
        if (stream.state() == QAudio::StoppedState)
            failedNow();
        return;
    }
    if (link.connecting())
        return;
    linkFailed = true;
    failedNow();
}

qint64 TAudPulseInput::bytesReady() const
{
    return queue->bytesAvailable();
}

void TAudPulseInput::take()
{
    QByteArray got;
    stream.read(&got);
    if (!got.isEmpty())
        queue->push(got);
}
