#pragma once

#include <QColor>
#include <QGraphicsItemGroup>
#include <QGraphicsPolygonItem>
#include <QRectF>

// The signal-strength bars of the strip: four bars on a base line, lit bars
// rising along a slope.
class TIndRssi : public QGraphicsItemGroup
{
public:
    enum : int { Bars = 4 };

    void init(const QRectF &slot, const QColor &colour);
    // Levels 0..2 light no bar, 3 one, 4 two, 5 three, 6 and above four.
    void setLevel(quint8 level);

    const QGraphicsPolygonItem &bar(int k) const { return bars[k]; }
    bool lit(int k) const;

private:
    QGraphicsPolygonItem bars[Bars];
    double minH = 0;
    double slope = 0;
    double barW = 0;
};
