#pragma once

#include <QGraphicsPixmapItem>
#include <QRectF>
#include <QString>

// A picture indicator of the strip, fitted into its square slot.
class TIndIcon : public QGraphicsPixmapItem
{
public:
    void init(const QRectF &slot, const QString &picture);
};
