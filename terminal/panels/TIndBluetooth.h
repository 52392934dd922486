#pragma once

#include <QColor>
#include <QGraphicsPathItem>
#include <QRectF>

// The Bluetooth sign of the strip, an outline in its slot.
class TIndBluetooth : public QGraphicsPathItem
{
public:
    void init(const QRectF &slot, const QColor &colour);
};
