#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// "Разместить все": the sub-windows in the toolkit's grid of columns and
// rows over the MDI area's viewport, above the row of minimized windows. A
// window whose least size exceeds its cell keeps that size and is moved
// back inside the viewport, overlapping its neighbours rather than leaving
// the area; only a window larger than the area itself makes a scroll bar.
// Later windows lie above earlier ones and the active window above all; a
// window lying over the title bar of one beneath goes down below that bar
// where the area's height allows. As the toolkit's tiling does, the area is tiled again
// whenever it is resized, until a tiled window is moved or resized (a
// scroll of the area is neither), leaves the area, or another opens or is
// shown again from minimized.
class TMdiTiler : public QObject
{
    Q_OBJECT
public:
    // A child of mdi.
    explicit TMdiTiler(QMdiArea *mdi);

    void tile();
    bool isTiled() const { return tiled; }
    // Sent to the area's viewport once the windows have their cells and
    // their order, so that what watches the area learns of the tile.
    static QEvent::Type tiledEvent();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Placed
    {
        QPointer<QMdiSubWindow> sub;
        const QObject *id;   // compared only: the window may be going
        QRect frame;         // in the contents, not moved by a scroll
    };

    void place();
    void release();
    void unwatch();
    bool isPlaced(const QObject *sub) const;
    QPoint scrolled() const;

    QMdiArea *mdi;
    QWidget *viewport;   // compared only: the area may be going
    QList<Placed> placed;
    QList<QPointer<QMdiSubWindow>> shelved;   // minimized as tiled
    bool tiled = false;
    bool placing = false;
};
