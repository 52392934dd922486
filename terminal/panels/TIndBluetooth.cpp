/*
 * Draws the sign as one unfilled stroke sized from its slot: in a 20 by 20 slot the path spans 14
 * by 12, set 3 right and 4 down.
 */
#include "terminal/panels/TIndBluetooth.h"

#include <QPainterPath>
#include <QPen>

void TIndBluetooth::init(const QRectF &slot, const QColor &colour)
{
    const double a = 0.7 * slot.width();
    const double b = 0.6 * slot.height();
    QPainterPath path(QPointF(0, 0.3 * b));
    path.lineTo(a, 0.75 * b);
    path.lineTo(0.5 * a, b);
    path.lineTo(0.5 * a, 0);
    path.lineTo(a, 0.25 * b);
    path.lineTo(0, 0.7 * b);
    setPath(path);
    setPen(QPen(colour, 0.15 * b));
    setBrush(Qt::NoBrush);
    setPos(slot.x() + 0.15 * slot.width(), slot.y() + 0.2 * slot.height());
    setZValue(-1000);
}
