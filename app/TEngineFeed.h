#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QTimer;
class TK526;

// Hands the loaded terminal configuration to the engines: for each channel
// its output, its channel record and its enable bit, then the input. Done
// once per configuration loaded or created; at start-up it waits until the
// main window has been shown and painted, so that opening the audio devices
// does not hold up the first picture, but no longer than FallbackMs: a
// window started iconified, on another workspace or behind a locked screen
// is never exposed.
class TEngineFeed : public QObject
{
public:
    explicit TEngineFeed(TK526 &w);

    static const int FallbackMs = 2000;
    // Name of the fallback timer, a child of the main window.
    static const char *const FallbackName;

    // Now; a hand-off still waiting for the window is dropped.
    void send();
    // Once the main window's first expose has been painted (at once if it
    // already has been).
    void sendWhenShown();
    // The waiting hand-off dropped (the configuration was closed).
    void cancel();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    enum State { Idle, Waiting, Posted };

    void watch(QWindow *window);
    void post();
    void sendWaiting();

    TK526 &w;
    QTimer *fallback;
    State state = Idle;
    QPointer<QWindow> watched;
};
