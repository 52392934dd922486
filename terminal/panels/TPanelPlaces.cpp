#include "terminal/panels/TPanelPlaces.h"

#include <QEvent>

#include "terminal/panels/TTermRad.h"
#include "ui/TMdiPlacement.h"

namespace {
const char *const ChannelProperty = "k516PlaceChannel";
}

void TPanelPlaces::keep(int num, const TTermRad *panel)
{
    if (num < 0 || num >= Channels || !panel)
        return;
    places[num] = {panel->geometry(), panel->minimumSize(), true};
}

void TPanelPlaces::place(int num, TTermRad *panel)
{
    if (num < 0 || num >= Channels || !panel || !mdi)
        return;
    if (places[num].held)
        panel->move(places[num].frame.topLeft());
    else
        TMdiPlacement::keepInView(mdi, panel);
    // The face comes with the radio's model reply: the panel is shown again then.
    panel->setProperty(ChannelProperty, num);
    panel->installEventFilter(this);
}

bool TPanelPlaces::eventFilter(QObject *watched, QEvent *e)
{
    auto *panel = qobject_cast<TTermRad *>(watched);
    if (e->type() == QEvent::Show && panel && panel->hasFace()) {
        panel->removeEventFilter(this);
        const int num = panel->property(ChannelProperty).toInt();
        // After the face's own sizing has run to its end.
        QPointer<TTermRad> guard(panel);
        QMetaObject::invokeMethod(
            this, [this, num, guard] {
                if (guard)
                    faceShown(num, guard);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
}

void TPanelPlaces::faceShown(int num, TTermRad *panel)
{
    const Place &p = places[num];
    if (!p.held)
        TMdiPlacement::keepInView(mdi, panel);
    else if (panel->minimumSize() == p.face)
        panel->setGeometry(p.frame);
    else
        panel->move(p.frame.topLeft());
}
