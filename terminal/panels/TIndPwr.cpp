/*
 * Shows the power letter centred on the slot's height and on an x the caller gives. init must come
 * first: it stores the slot that setPwr reads.
 */
#include "terminal/panels/TIndPwr.h"

#include <QBrush>
#include <QFont>

void TIndPwr::init(const QRectF &slot, const QColor &colour)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(int(0.55 * slot.height()));
    f.setWeight(QFont::Bold);
    f.setItalic(false);
    setFont(f);
    rect = slot;
    setBrush(colour);
    setText(QString());
    setZValue(-1000);
}

void TIndPwr::setPwr(int value, double slotCentreX)
{
    switch (value) {
    case 0: setText(QString()); break;
    case 1: setText(QStringLiteral("L")); break;
    case 2: setText(QStringLiteral("H")); break;
    default: return;
    }
    // Measured after setText, because the width depends on the letter.
    const QRectF b = boundingRect();
    setPos(slotCentreX - b.width() / 2, rect.y() + rect.height() / 2 - b.height() / 2);
}
