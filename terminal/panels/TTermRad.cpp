/*
 * Holds what the radio panels share: a scene with keys, LEDs, dial and display, and the xcmp and
 * tms clients. The first non-empty target from setRtpSrc starts the clients and asks for the
 * model; the reply reaches XcmpModel, where a derived panel calls rebuildFace. Incoming records
 * are then drained into display and LEDs, while key clicks pass through signal mappers to
 * puiEvent, which sends them only while up and rdy are both set. The widgets are members that
 * proxies merely hold, so they have to be released before a proxy is deleted.
 */
#include "terminal/panels/TTermRad.h"

#include <QCloseEvent>
#include <QGraphicsGridLayout>
#include <QGraphicsProxyWidget>
#include <QIcon>
#include <QLayout>
#include <cmath>

#include "link/TFifo.h"
#include "link/TTermFifoBank.h"
#include "ui/TDialogParts.h"

namespace {

const quint8 StatusModel = 7;
const QSize CollapsedSize(140, 37);
const QSize FitMargin(20, 40); // the sub-window's frame and title around the view

bool isZero(const TNetRtpTarget &t) { return t == TNetRtpTarget{}; }

QString puiText(int pui, bool on)
{
    return QStringLiteral("PUI=") + QString::number(pui) + (on ? QStringLiteral("->On") : QStringLiteral("->Off"));
}

} // namespace

TTermRad::TTermRad(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int lvl)
    : QMdiSubWindow(nullptr), level(lvl), rootGrid(new QGraphicsGridLayout)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    if (layout()) {
        layout()->setSpacing(0);
        layout()->setContentsMargins(0, 0, 0, 0);
    }
    setContentsMargins(0, 0, 0, 0);

    rootGrid->setSpacing(2);
    rootGrid->setContentsMargins(2, 5, 2, 5);
    root.setLayout(rootGrid);
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);

    model.setTextFormat(Qt::RichText);
    pttTimer.setObjectName(QStringLiteral("pttTimer"));
    pttTimer.setParent(this);

    xcmp.init(xcmpOut, xcmpIn);
    connect(&xcmp, &TXcmp::chgVelt, this, &TTermRad::XcmpVelt);
    connect(&xcmp, &TXcmp::chgDisp, this, &TTermRad::XcmpDisp);
    connect(&xcmp, &TXcmp::chgInd, this, &TTermRad::XcmpInd);
    // This slot is virtual, so the connection made here still reaches the override of the derived
    // panel.
    connect(&xcmp, &TXcmp::chgModel, this, &TTermRad::XcmpModel);
    connect(&xcmp, &TXcmp::chgTxCtrl, this, &TTermRad::XcmpTxCtrl);

    tms.init(TTermFifoBank::service(xcmpOut, TTermFifoBank::Tms), TTermFifoBank::service(xcmpIn, TTermFifoBank::Tms));
    connect(&tms, &TTms::Txt, this, &TTermRad::TmsTxt);
    connect(&tms, &TTms::Ack, this, &TTermRad::TmsAck);

    // Push keys reach the key events once, whatever face is built later.
    connect(&mapPress, &QSignalMapper::mappedInt, this, &TTermRad::puiPressed);
    connect(&mapRelease, &QSignalMapper::mappedInt, this, &TTermRad::puiReleased);

    tstLabel.setText(puiText(tstPui, false));
    tstPeriod.setRange(0.1, 100);
    tstPeriod.setDecimals(2);
    tstPeriod.setSingleStep(0.1);
    tstPeriod.setValue(10);
    tstButton.setCheckable(true);
    tstButton.setText(tr("Старт"));
    connect(&tstButton, &QPushButton::toggled, this, &TTermRad::tstPuiToggled);
    tstTimer.setObjectName(QStringLiteral("tstTimer"));
    tstTimer.setParent(this);
    tstTimer.setSingleShot(true);
    connect(&tstTimer, &QTimer::timeout, this, &TTermRad::tstPuiTimeout);
}

TTermRad::~TTermRad()
{
    // The face's widgets are members: no proxy may delete one.
    tearDownFace();
    clearFace();
    detach();
}

void TTermRad::detach()
{
    xcmp.init(nullptr, nullptr);
    tms.init(nullptr, nullptr);
}

void TTermRad::rxVelt(const uchar *msg, quint16 len)
{
    xcmp.rxVelt(msg, len);
}

void TTermRad::setRtpSrc(const TNetRtpTarget &src)
{
    rtpSrc = src;
    // The engine reports an empty target when the services close: nothing to announce.
    if (isZero(src))
        return;
    // First target since creation or the last closeEvent: the clients are started before anything
    // is sent, and the model request is what later brings the face, through XcmpModel.
    if (!up) {
        up = true;
        xcmp.run(true);
        if (src.entry[TNetRtpTarget::Tms].port != 0)
            tms.run(true);
        xcmp.sendVelt(1, src);
        announced = src;
        xcmp.reqStatus(StatusModel);
        return;
    }
    // New services mean new ports and SSRCs: the far side must learn them.
    if (src != announced) {
        xcmp.sendVelt(1, src);
        announced = src;
    }
}

double TTermRad::getVolume() const
{
    if (!up || !rdy || volume.maximum() <= 0)
        return 0.0;
    // A fraction from 0 to 1: the start value of 33 on a dial of 100 gives 0.33.
    return double(volume.value()) / volume.maximum();
}

bool TTermRad::getPtt() const { return pttChecked(); }
void TTermRad::setPtt(bool on) { setPttKey(on); }

void TTermRad::XcmpVelt()
{
    rtpDst = TNetRtpTarget{};
    TXcmpRtpRec rec;
    bool taken = false;
    while (xcmp.takeVelt(&rec)) {
        rtpDst = rec.target;
        taken = true;
    }
    if (!taken)
        return;
    // The last record counts when several were waiting. Only the change to ready is signalled; the
    // loss of it is just stored.
    const bool ready = rec.flag != 0;
    if (ready != rdy) {
        rdy = ready;
        if (rdy)
            emit RdyRad();
    }
}

void TTermRad::XcmpDisp()
{
    TXcmpDispRec rec;
    while (xcmp.takeDisp(&rec))
        display.setLine(rec.line, rec.text);
}

void TTermRad::XcmpInd()
{
    // A face without indicators still takes them: the client would keep them for ever.
    const IndTable t = indicators();
    TXcmpIndRec r;
    while (xcmp.takeInd(&r)) {
        // bits is the length of the pattern. With pattern 1, a length of 1 would show bit 0 at
        // each tick and stay lit, while a length of 2 alternates lit and dark.
        if (t.oneBitAsTwo && r.bits == 1)
            r.bits = 2;
        for (int i = 0; i < t.count; ++i) {
            const IndRoute &route = t.rows[i];
            if (route.id != r.id)
                continue;
            // A row with led -1 has to carry a setter, since the pointer is called without a
            // check; records whose id is not in the table are taken and dropped.
            if (route.led >= 0)
                setLedState(route.led, r);
            else
                (display.*route.set)(r.state);
            break;
        }
    }
}
void TTermRad::XcmpModel() {}
void TTermRad::XcmpTxCtrl()
{
    // The radio took the transmitter back: PTT pops up.
    if (!xcmp.txCtrl())
        keys[PttKey].setChecked(false);
}
void TTermRad::TmsAck() {}
void TTermRad::TmsTxt() {}

void TTermRad::puiPressed(int pui) { puiEvent(pui, 1); }
void TTermRad::puiReleased(int pui) { puiEvent(pui, 0); }

void TTermRad::puiEvent(int pui, int state)
{
    display.ClrVolume();
    if (!up || !rdy)
        return;
    xcmp.sendPui(quint16(pui), quint8(state));
    // A running key test keeps its own key and state.
    if (tstButton.isChecked())
        return;
    // The last key used by hand becomes the test key. After a full click tstState is 0, so a test
    // started then opens by sending a release and sends the first press one period later.
    tstState = state;
    tstPui = pui;
    tstLabel.setText(puiText(pui, state == 0));
}

void TTermRad::VolumeLvl(int v)
{
    display.setVolume(v);
    emit VolumeChange();
}

void TTermRad::tstPuiToggled(bool on)
{
    tstPeriod.setEnabled(!on);
    if (on) {
        tstButton.setText(tr("Стор"));
        // The first step runs at once; later ones come from the single-shot timer, which each step
        // starts again.
        tstPuiTimeout();
        return;
    }
    tstButton.setText(tr("Старт"));
    tstTimer.stop();
    tstState = 0;
    tstLabel.setText(puiText(tstPui, false));
}

void TTermRad::tstPuiTimeout()
{
    if (!tstButton.isChecked())
        return;
    if (!up || !rdy) {
        tstButton.setChecked(false); // runs tstPuiToggled(false)
        return;
    }
    xcmp.sendPui(quint16(tstPui), quint8(tstState));
    // The period box holds two decimals: whole milliseconds, free of rounding noise.
    const int periodMs = int(std::floor(tstPeriod.value() * 1000 + 1e-6));
    int next;
    if (tstState == 0) {
        tstLabel.setText(puiText(tstPui, false));
        tstState = 1;
        next = periodMs;
    } else {
        tstLabel.setText(puiText(tstPui, true));
        tstState = 0;
        // Code 1, the PTT, is held for a whole period; another key is let go after TestReleaseMs.
        // With 10.00 in the box PTT is down and up for 10000 ms each.
        next = tstPui == 1 ? periodMs : int(TestReleaseMs);
    }
    tstTimer.start(next);
}

void TTermRad::closeEvent(QCloseEvent *e)
{
    // Ignored, so WA_DeleteOnClose does not delete the window; that is left to the receiver of
    // Delete. With up cleared, the next target in setRtpSrc starts the clients afresh.
    e->ignore();
    rdy = false;
    up = false;
    xcmp.run(false);
    tms.run(false);
    emit Delete();
}

void TTermRad::setModelText(const QString &s)
{
    // The label shows rich text, so the model string is escaped before the bold markup is put
    // round it.
    model.setText(TDialogParts::bold(s.toHtmlEscaped()));
}

void TTermRad::initVolume(quint8 max, const QPalette &pal)
{
    volume.setFixedSize(75, 65);
    volume.setPalette(pal);
    volume.setRange(0, max);
    volume.setNotchesVisible(true);
    volume.setEnabled(true);
    // At the first call nothing is connected yet and this value passes without VolumeLvl; on a
    // later one the connection exists and a change is reported.
    volume.setValue(max / 3);
    connect(&volume, &QDial::valueChanged, this, &TTermRad::VolumeLvl, Qt::UniqueConnection);
}

QGraphicsProxyWidget *TTermRad::addItem(quint16 id, QWidget *w)
{
    // An id holds one proxy. The old one lets its widget go before the delete, because a proxy
    // deletes the widget it still holds.
    if (QGraphicsProxyWidget *old = proxies.take(id)) {
        if (QWidget *held = old->widget()) {
            held->hide();
            old->setWidget(nullptr);
        }
        delete old;
    }
    auto *proxy = new QGraphicsProxyWidget;
    proxy->setWidget(w);
    // A widget hidden by an earlier teardown shows again inside its new proxy.
    w->show();
    scene.addItem(proxy);
    proxies.insert(id, proxy);
    return proxy;
}

void TTermRad::setKey(quint8 idx, bool checkable, QSize size, const QString &text, const QString &icon,
                      const QString &tip, int pui)
{
    if (idx >= Keys)
        return;
    QPushButton &k = keys[idx];
    k.setCheckable(checkable);
    k.setMinimumSize(size);
    k.setMaximumSize(size);
    // Empty strings leave the former text, icon or tip in place, so a reused key relies on
    // clearKey having wiped them.
    if (!text.isEmpty())
        k.setText(text);
    if (!icon.isEmpty())
        k.setIcon(QIcon(icon));
    if (!tip.isEmpty())
        k.setToolTip(tip);
    if (checkable) {
        mapToggle.setMapping(&k, pui);
        connect(&k, &QPushButton::toggled, &mapToggle, qOverload<>(&QSignalMapper::map), Qt::UniqueConnection);
    } else {
        mapPress.setMapping(&k, pui);
        mapRelease.setMapping(&k, pui);
        connect(&k, &QPushButton::pressed, &mapPress, qOverload<>(&QSignalMapper::map), Qt::UniqueConnection);
        connect(&k, &QPushButton::released, &mapRelease, qOverload<>(&QSignalMapper::map), Qt::UniqueConnection);
    }
    addItem(idx, &k);
}

void TTermRad::clearKey(quint8 idx)
{
    if (idx >= Keys)
        return;
    QPushButton &k = keys[idx];
    // isCheckable tells which mappers setKey used, so it has to be read before setCheckable(false)
    // below; in the wrong branch the old connections would stay.
    if (k.isCheckable()) {
        mapToggle.removeMappings(&k);
        disconnect(&k, &QPushButton::toggled, &mapToggle, qOverload<>(&QSignalMapper::map));
    } else {
        mapRelease.removeMappings(&k);
        mapPress.removeMappings(&k);
        disconnect(&k, &QPushButton::released, &mapRelease, qOverload<>(&QSignalMapper::map));
        disconnect(&k, &QPushButton::pressed, &mapPress, qOverload<>(&QSignalMapper::map));
    }
    k.setToolTip(QString());
    k.setIcon(QIcon());
    k.setText(QString());
    k.setCheckable(false);
}

void TTermRad::clearKeys()
{
    for (int i = 0; i < Keys; ++i)
        clearKey(quint8(i));
    // A copy of the ids, because take changes the container during the loop.
    const QList<quint16> ids = proxies.keys();
    for (quint16 id : ids) {
        QPointer<QGraphicsProxyWidget> proxy = proxies.take(id);
        if (!proxy)
            continue;
        if (proxy->scene())
            proxy->scene()->removeItem(proxy);
        if (QWidget *w = proxy->widget()) {
            w->hide();
            proxy->setWidget(nullptr);
        }
        delete proxy.data();
    }
    if (root.scene())
        root.scene()->removeItem(&root);
}

void TTermRad::clearLayout()
{
    // removeAt takes an item out without deleting it; the proxies are deleted by clearKeys.
    while (rootGrid->count() > 0)
        rootGrid->removeAt(0);
}

void TTermRad::clearFace()
{
    clearKeys();
    clearLayout();
}

void TTermRad::placeRoot()
{
    if (!root.scene())
        scene.addItem(&root);
    // Rounded to whole pixels, and the scene gets the same size, which fitScene then reads to size
    // the window.
    const QSizeF pref = rootGrid->preferredSize();
    const QSizeF whole(std::round(pref.width()), std::round(pref.height()));
    root.setMinimumSize(whole);
    root.resize(whole);
    scene.setSceneRect(0, 0, whole.width(), whole.height());
}

void TTermRad::collapse()
{
    setMinimumSize(CollapsedSize);
    resize(CollapsedSize);
    // The view is a member and only leaves the window here; fitScene puts it back.
    if (widget() == &view)
        setWidget(nullptr);
    view.setScene(nullptr);
    view.setSceneRect(QRectF());
    view.viewport()->resize(0, 0);
}

void TTermRad::fitScene()
{
    view.setFrameShape(QFrame::NoFrame);
    const QRectF r = scene.sceneRect();
    view.setSceneRect(QRectF(QPointF(0, 0), r.size()));
    view.setScene(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setBackgroundBrush(colorScene);
    if (widget() != &view)
        setWidget(&view);
    // A hint of 435 by 200 gives a window of 455 by 240.
    const QSize s = view.sizeHint() + FitMargin;
    view.viewport()->resize(s);
    setMinimumSize(s);
    resize(s);
}

void TTermRad::setKeys(std::initializer_list<FaceKey> list)
{
    for (const FaceKey &k : list)
        setKey(k.idx, k.checkable, QSize(k.w, k.h), QString::fromUtf8(k.text), QLatin1String(k.icon),
               QString::fromUtf8(k.tip), k.pui);
}

void TTermRad::placeItems(std::initializer_list<FacePlace> list, Qt::Alignment align)
{
    // Ids without a proxy are skipped, so a list may name items the face does not have.
    for (const FacePlace &p : list)
        if (QGraphicsProxyWidget *item = faceItem(p.id))
            rootGrid->addItem(item, p.row, p.col, p.rowSpan, p.colSpan, align);
}

void TTermRad::setupLed(int i, double w, double h, const QColor &on)
{
    leds[i].setSize(w, h);
    leds[i].setColors(on, Qt::lightGray, colorScene);
}

void TTermRad::setLedState(int i, const TXcmpIndRec &r)
{
    // The names cross over: bits of the record is the pattern length, num in SetState, and pattern
    // holds the bits themselves.
    leds[i].SetState(r.state, r.bits, r.pattern, r.time, r.repeat);
}

QPalette TTermRad::scenePalette() const
{
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(colorScene));
    return pal;
}

void TTermRad::addCommonItems(const QPalette &pal)
{
    addItem(IdModel, &model);
    const QColor on[] = {Qt::red, Qt::yellow, Qt::green};
    for (int i = 0; i < 3; ++i) {
        setupLed(6 + i, 12, 20, on[i]);
        // LEDs 6 to 8 take the three ids after IdModel; the id enums of the panels have to follow
        // that order.
        addItem(quint16(IdModel + 1 + i), &leds[6 + i]);
    }
    initVolume(100, pal);
    addItem(IdVolume, &volume);
}

void TTermRad::addDisplay(quint16 id, double w, double h, quint16 lines, quint16 columns)
{
    display.setSize(w, h);
    display.setLines(lines, columns, colorScene);
    addItem(id, &display);
}

void TTermRad::showFace(bool displayOn)
{
    fitScene();
    faceBuilt = true;
    show();
    if (displayOn)
        display.setActive(true);
}

void TTermRad::rebuildFace(bool displayOn, std::initializer_list<quint8> lines, bool linesFirst)
{
    // The order matters: placeFace looks up proxies made by buildFace, showFace reads the scene
    // size set at the end of placeFace, and the replies to the requests need the finished LEDs and
    // display.
    tearDownFace();
    hide();
    buildFace();
    placeFace();
    showFace(displayOn);
    auto askLines = [&] {
        for (quint8 line : lines)
            xcmp.reqDisp(1, line);
    };
    if (linesFirst)
        askLines();
    xcmp.reqTxCtrl(0x80, 0xFF);
    xcmp.reqInd(1, 1);
    if (!linesFirst)
        askLines();
}

QByteArray TTermRad::modelString()
{
    // Copies up to the first zero byte, so the model text has to be zero-terminated.
    return QByteArray(reinterpret_cast<const char *>(xcmp.model()));
}

void TTermRad::bindPtt()
{
    connect(&mapToggle, &QSignalMapper::mappedInt, this, &TTermRad::puiToggled, Qt::UniqueConnection);
    // The longest time the key stays down: pttRelease unchecks it, and puiToggled then stops the
    // timer.
    pttTimer.setInterval(PttReleaseMs);
    connect(&pttTimer, &QTimer::timeout, this, &TTermRad::pttRelease, Qt::UniqueConnection);
}

void TTermRad::tearDownFace()
{
    if (!faceBuilt)
        return;
    // A held PTT key goes up the usual way first: clearing the keys below
    // would drop it silently, leaving the radio and the dock transmitting.
    keys[PttKey].setChecked(false);
    display.setActive(false);
    collapse();
    clearLayout();
    disconnect(&mapToggle, &QSignalMapper::mappedInt, this, &TTermRad::puiToggled);
    disconnect(&pttTimer, &QTimer::timeout, this, &TTermRad::pttRelease);
    pttTimer.stop();
    clearKeys();
    faceBuilt = false;
}

void TTermRad::setPttKey(bool on)
{
    // Checking the key emits toggled, so this takes the same path as a click, sending included.
    if (up && rdy)
        keys[PttKey].setChecked(on);
}

void TTermRad::puiToggled(int pui)
{
    if (pui != PttPui)
        return;
    // The mapper passes only the code, so the direction is read from the key itself.
    QPushButton &k = keys[PttKey];
    if (k.isChecked()) {
        k.setIcon(QIcon(QStringLiteral(":/images/gm_ptt_on.png")));
        pttTimer.start();
        puiPressed(PttPui);
    } else {
        puiReleased(PttPui);
        pttTimer.stop();
        k.setIcon(QIcon(QStringLiteral(":/images/gm_ptt_off.png")));
    }
    emit PttChange();
}

void TTermRad::pttRelease()
{
    keys[PttKey].setChecked(false);
}

QList<quint16> TTermRad::faceIds() const
{
    QList<quint16> ids;
    for (auto it = proxies.cbegin(); it != proxies.cend(); ++it)
        if (it.value())
            ids.append(it.key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

QGraphicsProxyWidget *TTermRad::faceItem(quint16 id) const
{
    return proxies.value(id).data();
}
