#pragma once

#include <QBrush>
#include <QGraphicsView>
#include <QList>

class QGraphicsEllipseItem;
class QGraphicsScene;

// A fixed-size row of LEDs, lit green or unlit, optionally numbered 1..count.
class TGraphicsLed : public QGraphicsView
{
    Q_OBJECT
public:
    TGraphicsLed(QWidget *parent, double w, double h, quint8 count, bool labels);

    // LED i lit (solid green) or unlit; nothing when i is not below the count.
    void setLed(quint8 i, bool on);

    quint8 count() const { return num; }
    const QList<QGraphicsEllipseItem *> &leds() const { return items; }

private:
    QGraphicsScene *ledScene;
    quint8 num;
    QList<QGraphicsEllipseItem *> items;
    QBrush offBrush;
};
