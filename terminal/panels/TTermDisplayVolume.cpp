/*
 * Builds an overlay fitted to a given rectangle: a backdrop, an outlined box, a title strip with
 * its caption, and a body with a level bar in its middle. init derives the sizes from the area and
 * from the caption's font height, stacks the parts by Z value and collects them into the group. It
 * can run again for another area, since embedding and grouping are skipped where already done.
 */
#include "terminal/panels/TTermDisplayVolume.h"

#include <QBrush>
#include <QFont>
#include <QPen>

namespace {
const QColor Blue(0, 0, 255);
}

TTermDisplayVolume::~TTermDisplayVolume()
{
    // The bar is a member: the proxy must not delete it.
    proxy.setWidget(nullptr);
}

void TTermDisplayVolume::init(const QRectF &area, const QString &titleText, const QColor &bodyColour)
{
    const double ax = area.x(), ay = area.y(), aw = area.width(), ah = area.height();
    QGraphicsRectItem *rects[] = {&back, &box, &title, &body};
    for (QGraphicsRectItem *r : rects) {
        r->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        r->setPen(Qt::NoPen);
        r->setBrush(Blue);
    }
    caption.setFlag(QGraphicsItem::ItemIgnoresTransformations);

    back.setRect(area);
    back.setZValue(-1000);

    // The box is centred in the area: for 200 by 100 at the origin it is 191 by 90 and starts at
    // 4.5, 5.
    const double bw = aw - 0.09 * ah;
    const double bh = 0.9 * ah;
    const double bx = ax + aw / 2 - bw / 2;
    const double by = ay + ah / 2 - 0.45 * ah;
    box.setRect(bx, by, bw, bh);
    box.setPen(QPen(QColor(0, 153, 255), 0.04 * bh));
    box.setZValue(-999);

    QFont f(QStringLiteral("Arial"), 14);
    f.setWeight(QFont::Normal);
    caption.setText(titleText);
    caption.setFont(f);
    caption.setBrush(QColor(Qt::white));
    const double ch = caption.boundingRect().height();
    const double th = 1.1 * ch;
    title.setRect(bx, by, bw, th);
    title.setZValue(-998);
    caption.setPos(bx + 0.02 * bw, by + th / 2 - ch / 2);
    caption.setZValue(-997);

    body.setRect(bx, by + th, bw, bh - th);
    body.setBrush(bodyColour);
    body.setZValue(-997);

    bar.setRange(0, 100);
    bar.setValue(0);
    bar.setStyleSheet(QStringLiteral("border: 2px solid grey;text-align: center;"));
    // A third of the body, but no less than BarMinHeight: a body 45 high would give 15, so the bar
    // gets 20.
    double barH = (bh - th) / 3;
    if (barH < BarMinHeight)
        barH = BarMinHeight;
    const double barW = 0.7 * bw;
    const double bodyMid = by + th + (bh - th) / 2;
    bar.setGeometry(int(bx + bw / 2 - barW / 2), int(bodyMid - barH / 2), int(barW), int(barH));
    // Embedded before it is shown, so that it never shows as a window of its own.
    if (proxy.widget() != &bar)
        proxy.setWidget(&bar);
    bar.setVisible(true);
    proxy.setZValue(-996);

    QGraphicsItem *parts[] = {&back, &box, &caption, &title, &body, &proxy};
    for (QGraphicsItem *item : parts)
        if (item->parentItem() != this)
            addToGroup(item);
}
