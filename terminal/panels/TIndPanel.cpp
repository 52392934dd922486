/*
 * Keeps the shown indicators packed from the left in the order they were switched on. The setters
 * turn a value into show or hide: showing widens the background and puts the item at its old right
 * edge, hiding closes the gap by moving the later items left. The visible list, the widths table
 * and the background's rectangle have to agree, because positions are worked out from them. init
 * comes before the setters, as it supplies the widths.
 */
#include "terminal/panels/TIndPanel.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPen>
#include <algorithm>

namespace {
const double Hidden = -1000; // stacking of a hidden indicator
}

TIndPanel::~TIndPanel()
{
    clear();
    // clear leaves monitor, emergency, list and lock alone; the loop takes out those still shown,
    // and ends because hideInd shortens the list.
    while (!visible.isEmpty())
        hideInd(visible.first());
}

void TIndPanel::init(const QRectF &strip, const QColor &backColour)
{
    // A repeated init starts from an empty row, since the background's width goes back to zero
    // below.
    while (!visible.isEmpty())
        hideInd(visible.first());
    stripW = strip.width();
    stripH = strip.height();

    back.setRect(strip.x(), strip.y(), 0, stripH);
    back.setBrush(backColour);
    QPen pen(QBrush(Qt::black), 0.4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    back.setPen(pen);
    back.setZValue(Hidden);
    if (back.parentItem() != this)
        addToGroup(&back);

    const QRectF slot(strip.x(), strip.y(), stripH, stripH);
    icScan.init(slot, QStringLiteral(":/images/indScan.png"));
    pwr.init(slot, Qt::black);
    icMonitor.init(slot, QStringLiteral(":/images/indMonitor.png"));
    icDirect.init(slot, QStringLiteral(":/images/indDirect.png"));
    rssi.init(slot, QColor(0, 174, 0));
    bluetooth.init(slot, QColor(0, 184, 255));
    icEmergency.init(slot, QStringLiteral(":/images/indEmergency.png"));
    icList.init(slot, QStringLiteral(":/images/indList.png"));
    icLock.init(slot, QStringLiteral(":/images/indLock.png"));
    const QGraphicsItem *all[] = {&icScan, &pwr, &icMonitor, &icDirect, &rssi,
                                  &bluetooth, &icEmergency, &icList, &icLock};
    for (const QGraphicsItem *item : all)
        widths.insert(item, stripH);
}

// Values outside the handled ones leave the indicator as it is: 2 shows scan but changes nothing
// for direct.
void TIndPanel::setShown(QGraphicsItem *item, int v, Kind kind)
{
    if (v == 0)
        hideInd(item);
    else if (v == 1 || (v == 2 && kind == Kind::TwoOn))
        showInd(item);
}

void TIndPanel::setScan(int v) { setShown(&icScan, v, Kind::TwoOn); }
void TIndPanel::setBluetooth(int v) { setShown(&bluetooth, v, Kind::TwoOn); }
void TIndPanel::setDirect(int v) { setShown(&icDirect, v, Kind::OneOn); }
void TIndPanel::setMonitor(int v) { setShown(&icMonitor, v, Kind::OneOn); }
void TIndPanel::setEmergency(int v) { setShown(&icEmergency, v, Kind::OneOn); }
void TIndPanel::setList(int v) { setShown(&icList, v, Kind::OneOn); }
void TIndPanel::setLock(int v) { setShown(&icLock, v, Kind::OneOn); }

void TIndPanel::setPwr(int v)
{
    if (v < 0 || v > 2)
        return;
    const bool shown = visible.contains(&pwr);
    const QRectF &r = pwr.slot();
    // A new letter has a new width, so it is centred again at its present place in the row; when
    // hidden, the init slot serves until showInd moves it.
    pwr.setPwr(v, shown ? slotX(&pwr) + widths.value(&pwr) / 2 : r.x() + r.width() / 2);
    if (v == 0)
        hideInd(&pwr);
    else
        showInd(&pwr);
}

void TIndPanel::setRssi(int v)
{
    if (v == 0) {
        hideInd(&rssi);
        return;
    }
    // Capped before narrowing, or 256 would wrap to 0.
    rssi.setLevel(quint8(std::min(v, 255)));
    showInd(&rssi);
}

void TIndPanel::clear()
{
    setScan(0);
    setDirect(0);
    setRssi(0);
    setPwr(0);
    setBluetooth(0);
}

double TIndPanel::slotX(const QGraphicsItem *item) const
{
    // Adds up the widths of the items ahead: with slots of 20 from x 0, the third starts at 40. An
    // item not shown gets the row's right end.
    double x = back.rect().x();
    for (const QGraphicsItem *v : visible) {
        if (v == item)
            break;
        x += widths.value(v);
    }
    return x;
}

void TIndPanel::showInd(QGraphicsItem *item)
{
    if (visible.contains(item))
        return;
    const double w = widths.value(item);
    const double x = extend(w);
    // These are centred by their bounding width. An icon's boundingRect ignores its scale, so
    // icons start at the slot's left edge.
    if (item == &rssi || item == &bluetooth || item == &pwr)
        item->setX(x + w / 2 - item->boundingRect().width() / 2);
    else
        item->setX(x);
    item->setZValue(zValue() + 1.0);
    addToGroup(item);
    visible.append(item);
}

void TIndPanel::hideInd(QGraphicsItem *item)
{
    const int i = visible.indexOf(item);
    if (i < 0)
        return;
    visible.removeAt(i);
    item->setZValue(Hidden);
    removeFromGroup(item);
    // A hidden indicator belongs to no scene: the strip owns it.
    if (item->scene())
        item->scene()->removeItem(item);
    // The item has left the list already, so i now names the one that followed it.
    shiftLeft(quint8(i), widths.value(item));
}

// Widens the background by w and returns its former right edge, where the new item goes.
double TIndPanel::extend(double w)
{
    QRectF r = back.rect();
    const double right = r.x() + r.width();
    r.setWidth(r.width() + w);
    back.setRect(r);
    return right;
}

void TIndPanel::shiftLeft(quint8 index, double w)
{
    for (int i = index; i < visible.size(); ++i) {
        QGraphicsItem *v = visible.at(i);
        v->setX(v->x() - w);
    }
    QRectF r = back.rect();
    r.setWidth(std::max(0.0, r.width() - w));
    back.setRect(r);
}
