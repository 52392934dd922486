/*
 * Passes the terminal image's eight channels and its input to the engines through the main
 * window's signals, at once or after the window's first expose. A delayed hand-off goes from
 * Waiting to Posted to Idle: the event filter or the fallback timer, whichever comes first, posts
 * a zero timer whose slot sends.
 */
#include "app/TEngineFeed.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "app/TK526.h"

const char *const TEngineFeed::FallbackName = "engineFeedFallback";

TEngineFeed::TEngineFeed(TK526 &w) : w(w), fallback(new QTimer(&w))
{
    fallback->setObjectName(QLatin1String(FallbackName));
    fallback->setSingleShot(true);
    fallback->setInterval(FallbackMs);
    connect(fallback, &QTimer::timeout, this, [this] {
        if (state == Waiting)
            post();
    });
}

void TEngineFeed::send()
{
    cancel();
    const TTermFile &t = w.termImage();
    for (quint8 ch = 0; ch < 8; ++ch) {
        emit w.setAudOutCfg(ch, t.out[ch]);
        emit w.setNetCfg(ch, t.net[ch]);
        emit w.setTermCh(ch, t.net[ch].flags & TTermNetCfg_Enabled);
    }
    emit w.setAudInpCfg(t.inp);
}

void TEngineFeed::sendWhenShown()
{
    cancel();
    QWindow *window = w.windowHandle();
    if (w.isVisible() && window && window->isExposed()) {
        post();
        return;
    }
    // The native window exists from the show on (and is made anew when the
    // window is re-created): each show watches the window it has then.
    state = Waiting;
    fallback->start();
    w.installEventFilter(this);
    if (w.isVisible() && window)
        watch(window);
}

void TEngineFeed::cancel()
{
    w.removeEventFilter(this);
    watch(nullptr);
    fallback->stop();
    state = Idle;
}

void TEngineFeed::watch(QWindow *window)
{
    // The QPointer reads null once the watched window is destroyed, so a re-created native window
    // leaves no stale pointer here.
    if (watched)
        watched->removeEventFilter(this);
    watched = window;
    if (window)
        window->installEventFilter(this);
}

void TEngineFeed::post()
{
    cancel();
    state = Posted;
    QTimer::singleShot(0, this, &TEngineFeed::sendWaiting);
}

bool TEngineFeed::eventFilter(QObject *o, QEvent *e)
{
    if (state != Waiting)
        return false;
    if (o == &w && e->type() == QEvent::Show && w.windowHandle())
        watch(w.windowHandle());
    else if (o == watched && e->type() == QEvent::Expose && watched->isExposed())
        post(); // the window paints while handling this expose; the engines follow it
    // False lets every event go on to the window, which still has to paint.
    return false;
}

void TEngineFeed::sendWaiting()
{
    // A zero timer cannot be recalled: after cancel() it still fires, finds Idle and sends
    // nothing.
    if (state != Posted)
        return;
    state = Idle;
    if (w.termLoaded())
        send();
}
