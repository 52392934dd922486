#pragma once

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QMdiSubWindow;
class TTermRad;

// Where each channel's radio panel, and the group panel, stood and in
// which state. A panel opened again within a run (the controller
// restarted, say) takes the normal-state place and size the last one had
// once its face is shown (only the top left corner when the face has
// another size), then its minimized or maximized state. Nothing is kept
// from a panel whose face was never shown. Every panel is kept inside the
// area where it fits.
class TPanelPlaces : public QObject
{
    Q_OBJECT
public:
    enum : int { Channels = 8, Group = Channels };

    explicit TPanelPlaces(QMdiArea *mdi, QObject *parent = nullptr) : QObject(parent), mdi(mdi) {}

    // Notes where the window of slot (a channel, or Group) stands as it goes.
    void keep(int slot, const QMdiSubWindow *win);
    // Shows the slot's new window, already in the area, in its place: a
    // radio panel once its face is shown, the group panel at once.
    void place(int slot, QMdiSubWindow *win);

signals:
    // The window of slot has its place (a radio panel: with its face).
    void placed(int slot);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum : int { Slots = Channels + 1 };
    struct Place
    {
        QRect frame;      // in normal state
        QSize face;       // the window's least size in normal state: a panel's face's size
        Qt::WindowStates state;
        bool held = false;
    };
    void giveBack(int slot, QMdiSubWindow *win);
    void noteNormal(int slot, const QMdiSubWindow *win);
    void setWaiting(int slot, bool on);

    QPointer<QMdiArea> mdi;
    Place places[Slots];
    // Each slot's window in normal state, since it was given its place.
    Place live[Slots];
    // Panels waiting for their faces; meanwhile none is maximized on
    // activation (the area's own option held, kept in maximizedActivation).
    bool waiting[Slots] = {};
    bool holding = false;
    bool maximizedActivation = true;
};
