/*
 * Declares a graphics group that holds its bar, shapes, caption and proxy by value; init places
 * them, and setValue then moves only the bar.
 */
#pragma once

#include <QColor>
#include <QGraphicsItemGroup>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QProgressBar>
#include <QRectF>
#include <QString>

// The volume overlay of the radio display: a titled box with a level bar
// over the whole content area.
class TTermDisplayVolume : public QGraphicsItemGroup
{
public:
    enum : int { BarMinHeight = 20 };

    TTermDisplayVolume() = default;
    ~TTermDisplayVolume() override;
    TTermDisplayVolume(const TTermDisplayVolume &) = delete;
    TTermDisplayVolume &operator=(const TTermDisplayVolume &) = delete;

    void init(const QRectF &area, const QString &titleText, const QColor &bodyColour);
    // QProgressBar ignores a value outside its range, so 101 leaves the level where it was.
    void setValue(int value) { bar.setValue(value); }

    const QProgressBar &levelBar() const { return bar; }
    const QGraphicsSimpleTextItem &titleCaption() const { return caption; }

private:
    QProgressBar bar;
    // The items are destroyed before the group base class, so they have left the group by then and
    // are not deleted as its children.
    QGraphicsRectItem back;
    QGraphicsRectItem box;
    QGraphicsRectItem title;
    QGraphicsRectItem body;
    QGraphicsSimpleTextItem caption;
    QGraphicsProxyWidget proxy;
};
