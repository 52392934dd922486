#pragma once

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class TTermRad;

// Where each channel's radio panel stood. A panel opened again for its
// channel within a run (the controller restarted, say) takes the place and
// size the last one had once its face is built, or only the top left corner
// when the face has another size; a first panel, and a first face, are kept
// inside the area where they fit.
class TPanelPlaces : public QObject
{
    Q_OBJECT
public:
    enum : int { Channels = 8 };

    explicit TPanelPlaces(QMdiArea *mdi, QObject *parent = nullptr) : QObject(parent), mdi(mdi) {}

    // Notes where the channel's panel stands as it goes.
    void keep(int num, const TTermRad *panel);
    // Places the channel's new panel, already in the area.
    void place(int num, TTermRad *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Place
    {
        QRect frame;
        QSize face;   // the panel's least size: its face's size
        bool held = false;
    };
    void faceShown(int num, TTermRad *panel);

    QPointer<QMdiArea> mdi;
    Place places[Channels];
};
