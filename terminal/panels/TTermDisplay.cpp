/*
 * Shows a radio's screen in a graphics scene, with either the indicator strip and text lines or
 * the volume overlay on it. Both come and go through showItem and hideItem, which keep shown equal
 * to the list of groups now in the scene. setSize and then setLines lay the display out; after
 * that setActive has to switch it on, because text, indicator and volume calls are ignored while
 * it is off.
 */
#include "terminal/panels/TTermDisplay.h"

#include <QBrush>
#include <QPen>
#include <QVBoxLayout>

namespace {
const double ScreenPen = 1.0;
const double StripShare = 0.85; // strip height as a share of a row
const QColor StripColour(255, 255, 204);
const QColor ViewColour(230, 230, 230);
}

TTermDisplay::TTermDisplay()
{
    screen.setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    screen.setPen(QPen(QBrush(Qt::black), ScreenPen, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    screen.setBrush(offColour);
    screen.setZValue(zBase);
    scene.addItem(&screen);
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);

    view.setFrameShape(QFrame::NoFrame);
    view.setContentsMargins(0, 0, 0, 0);
    view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view.setScene(&scene);
    view.setBackgroundBrush(ViewColour);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->setAlignment(Qt::AlignCenter);
    box->addWidget(&view);

    const QSize hint = view.sizeHint();
    setSize(hint.width(), hint.height());

    clrTimer.setObjectName(QStringLiteral("clrTimer"));
    clrTimer.setParent(this);
    // setVolume starts the timer again on each change, so the overlay lasts until VolumeShowMs
    // after the last one.
    clrTimer.setSingleShot(true);
    clrTimer.setInterval(VolumeShowMs);
    connect(&clrTimer, &QTimer::timeout, this, &TTermDisplay::ClrVolume);
}

TTermDisplay::~TTermDisplay()
{
    // The groups are members: none may be left for the scene to delete.
    hideAll();
}

void TTermDisplay::setSize(double w, double h)
{
    // The rows are computed in setLines from contentArea, so a new size reaches them with the next
    // setLines call.
    view.setSceneRect(0, 0, w, h);
    scene.setSceneRect(0, 0, w, h);
    setFixedSize(int(w), int(h));
    screen.setRect(2, 2, w - 2, h - 2);
}

QRectF TTermDisplay::contentArea() const
{
    const QRectF s = screen.rect();
    const double p = ScreenPen;
    // For a display of 200 by 70 the screen is (2, 2, 198, 68) and this area (3, 3, 195, 65).
    return QRectF(s.x() + p, s.y() + p, s.width() - 3 * p, s.height() - 3 * p);
}

void TTermDisplay::setLines(quint16 lines, quint16 cols, QColor back)
{
    // A display in use is laid out afresh: nothing drawn before stays.
    hideAll();
    // Keeps the count within 1 to MaxLines: line has no more entries, and the strip's height below
    // is divided by it.
    lineCount = lines > MaxLines ? quint16(MaxLines) : lines == 0 ? quint16(1) : lines;
    columns = cols;
    view.setBackgroundBrush(back);
    screen.setBrush(offColour);

    const QRectF a = contentArea();
    for (int i = 0; i < lineCount; ++i)
        line[i].init(a, quint8(i), quint8(lineCount), quint8(columns));
    volBar.init(a, tr("Громкость"), onColour);
    strip.init(QRectF(a.x(), a.y(), a.width(), StripShare * a.height() / lineCount), StripColour);
}

void TTermDisplay::showItem(QGraphicsItem *item)
{
    if (shown.contains(item))
        return;
    scene.addItem(item);
    item->setZValue(zBase + 1.0);
    shown.append(item);
}

void TTermDisplay::hideItem(QGraphicsItem *item)
{
    if (!shown.contains(item))
        return;
    item->setZValue(-1000);
    // removeItem hands ownership back, so the scene will not delete a group that is a member here.
    scene.removeItem(item);
    shown.removeOne(item);
}

void TTermDisplay::hideAll()
{
    while (!shown.isEmpty())
        hideItem(shown.first());
}

void TTermDisplay::showStripAndLines()
{
    showItem(&strip);
    for (int i = 0; i < lineCount; ++i)
        showItem(&line[i]);
}

void TTermDisplay::hideStripAndLines()
{
    hideItem(&strip);
    for (int i = 0; i < lineCount; ++i)
        hideItem(&line[i]);
}

void TTermDisplay::setActive(bool on)
{
    active = on;
    if (on) {
        screen.setBrush(onColour);
        return;
    }
    strip.clear();
    hideItem(&strip);
    for (int i = 0; i < lineCount; ++i) {
        line[i].clear();
        hideItem(&line[i]);
    }
    // active is already false, so this only stops the timer and does not bring strip and lines
    // back; the overlay is therefore hidden separately.
    ClrVolume();
    // An overlay shown when the display goes off goes with it.
    hideItem(&volBar);
    screen.setBrush(offColour);
}

void TTermDisplay::setLine(quint8 index, const QString &text)
{
    if (!active || index >= lineCount)
        return;
    ClrVolume();
    line[index].setText(text);
    showItem(&line[index]);
}

void TTermDisplay::setVolume(int value)
{
    if (!active)
        return;
    hideStripAndLines();
    volBar.setValue(value);
    showItem(&volBar);
    clrTimer.start();
}

// Ends the overlay, on the timer or early when text or an indicator arrives. With no overlay up it
// still shows strip and lines, which is how they first appear after setActive(true).
void TTermDisplay::ClrVolume()
{
    clrTimer.stop();
    if (!active)
        return;
    hideItem(&volBar);
    showStripAndLines();
}

// One path for the nine indicators: op is the TIndPanel setter to call. The overlay goes first, so
// strip and overlay are never in the scene together.
template <typename Op>
void TTermDisplay::indicator(Op op, quint8 v)
{
    if (!active)
        return;
    ClrVolume();
    (strip.*op)(v);
    showItem(&strip);
}

void TTermDisplay::setIndRssi(quint8 v) { indicator(&TIndPanel::setRssi, v); }
void TTermDisplay::setIndDirect(quint8 v) { indicator(&TIndPanel::setDirect, v); }
void TTermDisplay::setIndPwr(quint8 v) { indicator(&TIndPanel::setPwr, v); }
void TTermDisplay::setIndScan(quint8 v) { indicator(&TIndPanel::setScan, v); }
void TTermDisplay::setIndBluetooth(quint8 v) { indicator(&TIndPanel::setBluetooth, v); }
void TTermDisplay::setIndMonitor(quint8 v) { indicator(&TIndPanel::setMonitor, v); }
void TTermDisplay::setIndList(quint8 v) { indicator(&TIndPanel::setList, v); }
void TTermDisplay::setIndEmergency(quint8 v) { indicator(&TIndPanel::setEmergency, v); }
void TTermDisplay::setIndLock(quint8 v) { indicator(&TIndPanel::setLock, v); }
