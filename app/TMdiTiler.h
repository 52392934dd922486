#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// "Разместить все": the sub-windows in a grid within the MDI area's visible
// width, at most as many columns as the toolkit's own tiling would use and
// no more than fit; the rows scroll only when they cannot all fit the height.
// As the toolkit's tiling does, the area is tiled again whenever it is
// resized, until a sub-window is moved or resized otherwise or another opens.
class TMdiTiler : public QObject
{
    Q_OBJECT
public:
    // A child of mdi.
    explicit TMdiTiler(QMdiArea *mdi);

    void tile();
    bool isTiled() const { return tiled; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void place();
    void release();
    bool isPlaced(const QMdiSubWindow *sub) const;

    QMdiArea *mdi;
    // Each tiled sub-window and the geometry it was given.
    QList<QPair<QPointer<QMdiSubWindow>, QRect>> placed;
    bool tiled = false;
    bool placing = false;
};
