#pragma once

#include <QColor>
#include <QGraphicsSimpleTextItem>
#include <QRectF>

// The transmit-power letter of the strip: "L", "H" or nothing.
class TIndPwr : public QGraphicsSimpleTextItem
{
public:
    void init(const QRectF &slot, const QColor &colour);
    // 0 empty, 1 "L", 2 "H", others no change; centred on slotCentreX.
    void setPwr(int value, double slotCentreX);

    const QRectF &slot() const { return rect; }

private:
    QRectF rect;
};
