#pragma once

#include <QColor>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QHash>
#include <QList>
#include <QRectF>

#include "terminal/panels/TIndBluetooth.h"
#include "terminal/panels/TIndIcon.h"
#include "terminal/panels/TIndPwr.h"
#include "terminal/panels/TIndRssi.h"

// The indicator strip in the top row of the radio display. Shown indicators
// line up from the left in the order they were switched on, one square slot
// each, on a background that grows and shrinks with them.
class TIndPanel : public QGraphicsItemGroup
{
public:
    TIndPanel() = default;
    ~TIndPanel() override;
    TIndPanel(const TIndPanel &) = delete;
    TIndPanel &operator=(const TIndPanel &) = delete;

    void init(const QRectF &strip, const QColor &back);

    void setScan(int v);
    void setDirect(int v);
    void setMonitor(int v);
    void setRssi(int v);
    void setPwr(int v);
    void setBluetooth(int v);
    void setEmergency(int v);
    void setList(int v);
    void setLock(int v);

    // Switches off scan, direct, signal bars, power and Bluetooth.
    void clear();

    const QList<QGraphicsItem *> &shownItems() const { return visible; }
    const QGraphicsRectItem &background() const { return back; }
    double height() const { return stripH; }

    // The indicators, for inspection.
    const TIndRssi &rssiBars() const { return rssi; }
    const TIndBluetooth &bluetoothSign() const { return bluetooth; }
    const TIndPwr &pwrLetter() const { return pwr; }
    const TIndIcon &directIcon() const { return icDirect; }
    const TIndIcon &scanIcon() const { return icScan; }
    const TIndIcon &emergencyIcon() const { return icEmergency; }
    const TIndIcon &monitorIcon() const { return icMonitor; }
    const TIndIcon &listIcon() const { return icList; }
    const TIndIcon &lockIcon() const { return icLock; }

private:
    // How an operation treats the values 0, 1, 2 (3 and above: no change).
    enum class Kind { TwoOn, OneOn };
    void setShown(QGraphicsItem *item, int v, Kind kind);

    void showInd(QGraphicsItem *item);
    void hideInd(QGraphicsItem *item);
    double extend(double w);
    void shiftLeft(quint8 index, double w);
    double slotX(const QGraphicsItem *item) const;

    TIndRssi rssi;
    TIndBluetooth bluetooth;
    TIndPwr pwr;
    TIndIcon icDirect;
    TIndIcon icScan;
    TIndIcon icEmergency;
    TIndIcon icMonitor;
    TIndIcon icList;
    TIndIcon icLock;
    double stripW = 0;
    double stripH = 0;
    QGraphicsRectItem back;
    QList<QGraphicsItem *> visible;
    QHash<const QGraphicsItem *, double> widths;
};
