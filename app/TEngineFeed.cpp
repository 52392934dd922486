#include "app/TEngineFeed.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "app/TK526.h"

TEngineFeed::TEngineFeed(TK526 &w) : w(w)
{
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
        state = Posted;
        QTimer::singleShot(0, this, &TEngineFeed::sendWaiting);
        return;
    }
    // The native window exists from the show on: wait for that first.
    state = AwaitShow;
    w.installEventFilter(this);
    if (w.isVisible() && window)
        watchExpose();
}

void TEngineFeed::cancel()
{
    w.removeEventFilter(this);
    if (QWindow *window = w.windowHandle())
        window->removeEventFilter(this);
    state = Idle;
}

void TEngineFeed::watchExpose()
{
    w.removeEventFilter(this);
    w.windowHandle()->installEventFilter(this);
    state = AwaitExpose;
}

bool TEngineFeed::eventFilter(QObject *o, QEvent *e)
{
    if (state == AwaitShow && o == &w && e->type() == QEvent::Show && w.windowHandle()) {
        watchExpose();
    } else if (state == AwaitExpose && o == w.windowHandle() && e->type() == QEvent::Expose
               && w.windowHandle()->isExposed()) {
        // The window paints while handling this expose; the engines follow it.
        w.windowHandle()->removeEventFilter(this);
        state = Posted;
        QTimer::singleShot(0, this, &TEngineFeed::sendWaiting);
    }
    return false;
}

void TEngineFeed::sendWaiting()
{
    if (state != Posted)
        return;
    state = Idle;
    if (w.termLoaded())
        send();
}
