#pragma once

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

#include "ui/TMdiPresses.h"

class QMdiSubWindow;
class TTermRad;

// Where each channel's radio panel, and the group panel, stood and in
// which state. A panel opened again within a run (the controller
// restarted, say) takes the normal-state place and size the last one had
// once its face is shown (only the top left corner when the face has
// another size), then its minimized or maximized state; every window shown
// then takes back its place in the stacking order as his activations left
// it (a window the area activated by itself as another went is not raised
// for that); the window he activates lies over every panel away, and his
// tile's order is kept. It takes the activation only when the last one was
// the window the dispatcher had active; a first panel is activated as the
// area does. The area's own activations (as a window goes, as the program
// comes back from the background) are not his; his click on a window it
// activated so makes that one his. Which activation is his is said here
// alone (chose, claimed). Nothing is kept from a panel whose face was never
// shown.
// Places are kept in the area's contents, so a scroll moves none, and a
// panel comes back inside what the area could show, less what it lost.
class TPanelPlaces : public QObject
{
    Q_OBJECT
public:
    enum : int { Channels = 8, Group = Channels };

    explicit TPanelPlaces(QMdiArea *mdi, QObject *parent = nullptr);
    ~TPanelPlaces() override;

    // Notes where the window of slot (a channel, or Group) stands as it goes
    // and takes it out of the area; forGood: its channel (or the group) is
    // switched off, not restarting.
    void take(int slot, QMdiSubWindow *win, bool forGood);
    // Shows the slot's new window, already in the area, in its place: a
    // radio panel once its face is shown, the group panel at once.
    void place(int slot, QMdiSubWindow *win);
    // The slot's next window comes back to a kept place.
    bool returns(int slot) const { return slot >= 0 && slot < Slots && places[slot].held; }
    // The slot's window is shown for a kept place and waits for its face.
    bool comingBack(int slot) const { return returns(slot) && waiting[slot]; }

signals:
    // The window of slot has its place (a radio panel: with its face).
    void placed(int slot);
    // His activation of w: he activated it, it is a first panel, his window
    // came back active, or the area activated w as his window went for good
    // (w stands in for it). The area's other activations are not his.
    void chose(QMdiSubWindow *w);
    // He clicked the active window, which the area had activated by itself:
    // it is his choice now, though the area reports no activation.
    void claimed(QMdiSubWindow *w);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum : int { Slots = Channels + 1, NoSlot = -1 };
    struct Place
    {
        QRect frame;      // in normal state, in the contents
        QSize face;       // a panel's face's size; another window's least size
        Qt::WindowStates state;
        QRect room;       // what the area could show then, in the contents
        QSize view;       // the viewport's size then, without scroll bars
        bool held = false;
    };
    // One window of the stacking order: a slot's, or another.
    struct Layer
    {
        int slot;
        QPointer<QMdiSubWindow> other;
        bool operator==(const Layer &l) const { return slot == l.slot && (slot != NoSlot || other == l.other); }
    };

    void giveBack(int slot, QMdiSubWindow *win);
    void noteNormal(int slot, const QMdiSubWindow *win);
    void setWaiting(int slot, bool on);
    void holdMaximizing(bool on);
    void activated(QMdiSubWindow *w);
    void choose(QMdiSubWindow *w);
    void firstShown(QMdiSubWindow *win);
    void stateChanged(Qt::ApplicationState state);
    void leave();
    void returned(int gone);
    void restoreLeft();
    void pressed(QMdiSubWindow *w);
    void noteOrder();
    void toTop(QMdiSubWindow *w);
    void unpin(const QObject *win);
    void unpinAll();
    void tiled();
    void restack(const Layer &l, QMdiSubWindow *win);
    void restore();
    void restackKept();
    QMdiSubWindow *shown(const Layer &l) const;
    int slotOf(const QObject *win) const;
    bool away() const;
    QPoint scrolled() const;
    QRect room() const;
    QSize view() const;

    QPointer<QMdiArea> mdi;
    Place places[Slots];
    // Each slot's window in normal state, since it was given its place.
    Place live[Slots];
    QPointer<QMdiSubWindow> wins[Slots];
    Qt::WindowStates states[Slots] = {};   // as last changed
    // Bottom to top: the windows given their places and those away.
    QVector<Layer> order;
    // Windows the area activated by itself as another went, since the
    // order was last given back and until his action moves them.
    QVector<Layer> picked;
    // The slot whose window the dispatcher activated last, NoSlot for
    // another window. Activations while windows go or come back are not his.
    int chosen = NoSlot;
    // The window his last activation was for, or the one standing in for it.
    QPointer<QMdiSubWindow> his;
    bool quiet = false;
    // Panels waiting for their faces; meanwhile, and while windows go or
    // come back, none is maximized on activation (the area's own option
    // held, kept in maximizedActivation).
    bool waiting[Slots] = {};
    int holds = 0;
    bool maximizedActivation = true;
    // The presses in the area's windows; the program's activation comes
    // from the toolkit's application state.
    TMdiPresses presses;
    bool background = false;
    bool returning = false;   // taking the activation back
    int backgrounds = 0;      // times the program went to the background
    // The area's active window but for the toolkit's own changes.
    QPointer<QMdiSubWindow> current;
    // As he left, or as the program changed them since.
    QPointer<QMdiSubWindow> leftActive;
    struct Left
    {
        QPointer<QMdiSubWindow> win;
        Qt::WindowStates state;
    };
    QVector<Left> left;
};
