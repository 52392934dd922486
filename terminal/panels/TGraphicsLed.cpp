/*
 * Builds a row of equally spaced circles once, in the constructor; after that setLed only swaps a
 * circle's brush. The item list is filled from left to right, so its index is the zero-based LED
 * number, while the printed labels start at 1. The unlit brush comes from the palette at
 * construction and also paints the scene's background, so an unlit LED shows as an outline.
 */
#include "terminal/panels/TGraphicsLed.h"

#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <algorithm>

namespace {
const double LedShare = 0.8; // LED diameter as a share of its slot
}

TGraphicsLed::TGraphicsLed(QWidget *parent, double w, double h, quint8 count, bool labels)
    : QGraphicsView(parent), ledScene(new QGraphicsScene(this)), num(count)
{
    setFixedSize(int(w), int(h));
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ledScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(ledScene);

    const double sw = width();
    const double sh = height();
    setSceneRect(0, 0, sw, sh);
    ledScene->setSceneRect(0, 0, sw, sh);

    const QPen pen(QBrush(Qt::darkGray), 1.0);
    QFont font(QStringLiteral("Helvetica"), 8);
    font.setWeight(QFont::Normal);

    const QPalette &pal = parent ? parent->palette() : palette();
    offBrush = pal.brush(QPalette::Current, QPalette::Window);
    ledScene->setBackgroundBrush(offBrush);

    // The slot width below divides by count; with none, the view stays an empty background.
    if (count == 0)
        return;
    const double slot = sw / count;
    // The height caps the diameter: 5 LEDs in 200 by 20 have slots of 40, and min(32, 20) gives
    // 20.
    const double d = std::min(LedShare * slot, sh);
    for (int i = 1; i <= count; ++i) {
        auto *led = ledScene->addEllipse(0, 0, d, d, pen, offBrush);
        const double cx = (i - 1) * slot + slot / 2;
        led->setPos(cx - d / 2, sh / 2 - d / 2);
        items.append(led);
        if (labels) {
            auto *text = ledScene->addSimpleText(QString::number(i), font);
            text->setPos(cx - text->boundingRect().width() / 2, led->y());
        }
    }
}

void TGraphicsLed::setLed(quint8 i, bool on)
{
    // Indices are zero-based: setLed(0, true) lights the circle labelled 1.
    if (i >= num)
        return;
    items.at(i)->setBrush(on ? QBrush(Qt::green) : offBrush);
}
