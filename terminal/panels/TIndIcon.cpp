/*
 * Scales a picture evenly to fit its slot and sets only y, since the strip assigns x on showing
 * it.
 */
#include "terminal/panels/TIndIcon.h"

#include <QPixmap>
#include <algorithm>

void TIndIcon::init(const QRectF &slot, const QString &picture)
{
    setZValue(-1000);
    setY(slot.y());
    const QPixmap pix(picture);
    setPixmap(pix);
    setTransformationMode(Qt::SmoothTransformation);
    // A picture that fails to load has zero size and must not be divided by.
    if (pix.width() > 0 && pix.height() > 0)
        setScale(std::min(slot.width() / pix.width(), slot.height() / pix.height()));
}
