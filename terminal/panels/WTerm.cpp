/*
 * Runs the radio channels from a dock: each channel has a button that starts it and an LED that
 * shows its link. A checked button sends netRun; the first maker broadcast in the channel's
 * receive FIFO then opens the matching panel, and stsNet closes it when the link goes. Panel
 * signals come back through mappers as channel numbers and leave as audio signals for the engines.
 * heard names the channel or group being listened to, while conn and ptt hold one bit per channel.
 * A FIFO is attached to rxMapper only while its channel has no panel.
 */
#include "terminal/panels/WTerm.h"

#include <QGridLayout>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "link/ByteOrder.h"
#include "link/TTermFifoBank.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/panels/TGraphicsLed.h"
#include "terminal/panels/TTermAud.h"
#include "terminal/panels/TTermDm.h"
#include "terminal/panels/TTermGm.h"
#include "terminal/panels/TTermGrp.h"
#include "terminal/panels/TTermSm.h"
#include "ui/TDialogs.h"

static_assert(int(TPanelPlaces::Channels) == int(WTerm::Channels), "a place per channel");

namespace {
const QSize ButtonSize(70, 23);
const int LedSize = 15;
const int MinVeltBytes = 3; // the class byte must be there
const char *const PanelIcon = ":/images/net_channel.png";

bool bit(quint16 mask, int n) { return mask & (1u << n); }
void setBit(quint16 &mask, int n, bool on)
{
    if (on)
        mask |= quint16(1u << n);
    else
        mask &= quint16(~(1u << n));
}
}

// Engines and bank may be null; their connections and mappings are then left out. The buttons
// start disabled until Enable or stsCfg turns them on.
WTerm::WTerm(TK526 *mainWindow, QMdiArea *area, TThreadNet *netEngine, TThreadAud *audEngine,
             TTermFifoBank *bank, int level)
    : QDockWidget(nullptr), main(mainWindow), mdi(area), net(netEngine), aud(audEngine), fifos(bank), lvl(level),
      places(area)
{
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    for (int n = 0; n < Channels; ++n) {
        QPushButton &b = buttons[n];
        b.setCheckable(true);
        b.setFixedSize(ButtonSize);
        b.setEnabled(false);
        b.setText(tr("Радио") + QLatin1Char(' ') + QString::number(n + 1));
        btnMapper.setMapping(&b, n);
        connect(&b, &QPushButton::toggled, &btnMapper, qOverload<>(&QSignalMapper::map));
        grid->addWidget(&b, n, 0, Qt::AlignLeft);
        leds[n] = new TGraphicsLed(body, LedSize, LedSize, 1, false);
        grid->addWidget(leds[n], n, 1, Qt::AlignCenter);
    }
    grpButton.setText(tr("Группа"));
    grpButton.setCheckable(true);
    grpButton.setFixedSize(ButtonSize);
    grpButton.setEnabled(false);
    connect(&grpButton, &QPushButton::toggled, this, &WTerm::toggledButtonGroup);
    grid->addWidget(&grpButton, Channels, 0, Qt::AlignLeft);
    for (int r = 0; r <= Channels; ++r)
        grid->setRowMinimumHeight(r, 20);
    grid->setColumnMinimumWidth(0, 70);
    grid->setColumnMinimumWidth(1, 20);
    grid->setContentsMargins(10, 2, 10, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(body);

    connect(&btnMapper, &QSignalMapper::mappedInt, this, &WTerm::toggledButtonRad);
    connect(&delMapper, &QSignalMapper::mappedInt, this, &WTerm::destroyedTerm);
    connect(&rdyMapper, &QSignalMapper::mappedInt, this, &WTerm::rdyRad);
    connect(&volMapper, &QSignalMapper::mappedInt, this, &WTerm::volTerm);
    connect(&pttMapper, &QSignalMapper::mappedInt, this, &WTerm::pttTerm);
    connect(&rxMapper, &QSignalMapper::mappedInt, this, &WTerm::rxpXcmp);
    // Mapped once: each mapping made holds a connection as long as its FIFO.
    for (int n = 0; fifos && n < Channels; ++n)
        rxMapper.setMapping(fifos->fifo(TTermFifoBank::rx(n)), n);

    if (net) {
        connect(this, &WTerm::netRun, net, &TThreadNet::setRun);
        connect(this, &WTerm::audRun, net, &TThreadNet::audRun);
        connect(this, &WTerm::audPtt, net, &TThreadNet::audPtt);
        connect(this, &WTerm::rtpDst, net, &TThreadNet::rtpDst);
        connect(net, &TThreadNet::stsCfg, this, &WTerm::stsCfg);
        connect(net, &TThreadNet::setSts, this, &WTerm::stsNet);
        connect(net, &TThreadNet::rtpSrc, this, &WTerm::srcRtp);
        connect(net, &TThreadNet::errHost, this, &WTerm::errNet);
    }
    if (aud) {
        connect(this, &WTerm::audRun, aud, &TThreadAud::setRun);
        connect(this, &WTerm::audLvl, aud, &TThreadAud::setOutLvl);
        connect(this, &WTerm::audPtt, aud, &TThreadAud::setPtt);
        connect(aud, &TThreadAud::inpVox, this, &WTerm::audVox);
    }
    // The area's activations that are his: the places say which.
    connect(&places, &TPanelPlaces::chose, this, &WTerm::mdiActive);
    connect(&places, &TPanelPlaces::claimed, this, &WTerm::mdiActive);
    connect(&places, &TPanelPlaces::placed, this, [this](int slot) {
        if (slot == TPanelPlaces::Group)
            return;
        keepGroupInSight();
        // The channel heard has its level back with its face.
        if (heard == slot)
            volTerm(slot);
        else if (heard == HeardGroup)
            runGroup(uchar(slot));
    });
}

WTerm::~WTerm()
{
    // Makes release delete at once instead of through the event loop. Below, each button goes up
    // before its panel closes, so takeWindow sees the panel as gone for good.
    dying = true;
    for (int n = 0; n < Channels; ++n) {
        buttons[n].setChecked(false);
        closeRad(n);
    }
    closeGroup();
}

void WTerm::setMode(int level)
{
    // Reaches only panels created from now on; those already open keep the level they were built
    // with.
    lvl = level;
}

void WTerm::Enable(uchar num, bool en)
{
    if (num >= Channels)
        return;
    buttons[num].setEnabled(en);
    if (!en)
        emit netRun(num, false);
}

void WTerm::stsCfg(uchar num, bool en, QString name)
{
    if (num >= Channels)
        return;
    // Sent even when the button is already up, where setChecked would emit nothing.
    emit netRun(num, false);
    buttons[num].setChecked(false);
    buttons[num].setText(name);
    buttons[num].setEnabled(en);
}

void WTerm::attachRx(int num)
{
    if (!fifos || panels[num])
        return;
    TFifo *in = fifos->fifo(TTermFifoBank::rx(num));
    // Both a checked button and a closed panel lead here; the unique connection keeps a repeat
    // from calling rxpXcmp twice per arrival.
    connect(in, &TFifo::Data, &rxMapper, qOverload<>(&QSignalMapper::map), Qt::UniqueConnection);
}

void WTerm::detachRx(int num)
{
    if (!fifos)
        return;
    TFifo *in = fifos->fifo(TTermFifoBank::rx(num));
    disconnect(in, &TFifo::Data, &rxMapper, qOverload<>(&QSignalMapper::map));
}

void WTerm::toggledButtonRad(int num)
{
    if (num < 0 || num >= Channels)
        return;
    const bool on = buttons[num].isChecked();
    if (on)
        attachRx(num);
    // Unchecking only asks the network engine to stop; the panel itself closes when stsNet
    // receives NetSts_Off.
    emit netRun(uchar(num), on);
    for (const QPushButton &b : buttons)
        if (b.isChecked())
            return;
    // No radio button is checked any more: the group goes too, and its button stays disabled until
    // a panel reports ready to rdyRad.
    closeGroup();
    grpButton.setChecked(false);
    grpButton.setEnabled(false);
}

TTermRad *WTerm::createPanel(quint8 cls, int num)
{
    TFifo *out = fifos->fifo(TTermFifoBank::tx(num));
    TFifo *in = fifos->fifo(TTermFifoBank::rx(num));
    switch (cls) {
    case ClassAud: return new TTermAud(QStringLiteral("TTermAud"), out, in, lvl);
    case ClassSm: return new TTermSm(QStringLiteral("TTermSm"), out, in, lvl);
    case ClassGm: return new TTermGm(QStringLiteral("TTermGm"), out, in, lvl);
    case ClassDm: return new TTermDm(QStringLiteral("TTermDm"), out, in, lvl);
    default: return nullptr;
    }
}

void WTerm::rxpXcmp(int num)
{
    if (num < 0 || num >= Channels || panels[num] || !fifos)
        return;
    TFifo *in = fifos->fifo(TTermFifoBank::rx(num));
    quint8 msg[VeltBytes];
    quint16 len = sizeof msg;
    // Get overwrites len with the message's length, so each round must offer the full buffer size
    // again.
    for (;; len = sizeof msg) {
        if (!in->Get(msg, &len))
            return;
        // Anything before the maker broadcast is dropped; so is a message
        // too short to name a panel class.
        if (len >= MinVeltBytes && getBe16(msg) == VeltWord)
            break;
    }
    // From here on the panel reads the FIFO. If createPanel knows no such class, the channel stays
    // detached until its button is checked again.
    detachRx(num);
    TTermRad *p = createPanel(msg[2], num);
    if (!p)
        return;
    p->setWindowTitle(buttons[num].text());
    p->setWindowIcon(QIcon(QLatin1String(PanelIcon)));
    pttMapper.setMapping(p, num);
    volMapper.setMapping(p, num);
    delMapper.setMapping(p, num);
    rdyMapper.setMapping(p, num);
    connect(p, &TTermRad::PttChange, &pttMapper, qOverload<>(&QSignalMapper::map));
    connect(p, &TTermRad::VolumeChange, &volMapper, qOverload<>(&QSignalMapper::map));
    connect(p, &TTermRad::Delete, &delMapper, qOverload<>(&QSignalMapper::map));
    connect(p, &TTermRad::RdyRad, &rdyMapper, qOverload<>(&QSignalMapper::map));
    // Entered before the window joins the area, because an activation looks the window up here
    // through panelIndex.
    panels[num] = p;
    // A first panel is his activation; one coming back takes the activation
    // only as its last one had it.
    if (mdi)
        mdi->addSubWindow(p);
    places.place(num, p);
    keepGroupInSight();
    p->setAttribute(Qt::WA_DeleteOnClose);
    // The channel starts silent and without PTT; rdyRad sends the level once the panel knows its
    // audio target.
    emit audLvl(uchar(num), 0.0);
    emit audPtt(uchar(num), false);
    // Last, so that signals the message sets off in the panel find the mappers connected.
    p->rxVelt(msg, len);
}

void WTerm::stsNet(uchar num, TNetSts_Enum sts)
{
    if (num >= Channels)
        return;
    if (sts == NetSts_Off) {
        setBit(conn, num, false);
        closeRad(num);
    } else if (sts == NetSts_On) {
        setBit(conn, num, true);
    }
    leds[num]->setLed(0, bit(conn, num));
}

void WTerm::release(QObject *w)
{
    // Deferred unless the dock itself goes: the window may be inside its own
    // close event or signal emission.
    if (dying)
        delete w;
    else
        w->deleteLater();
}

void WTerm::closeRad(int num)
{
    if (TTermRad *p = panels[num].data()) {
        // Cleared first, so calls coming in during the teardown find no panel, and attachRx below,
        // which refuses a channel with a panel, can connect.
        panels[num] = nullptr;
        // With the button still checked the loss is temporary: if channel 2 is heard and its link
        // drops, heard stays 2 and the next panel gets its level back. With the button up, heard
        // falls back to none.
        takeWindow(num, p, !buttons[num].isChecked());
        p->detach();
        for (QSignalMapper *m : {&pttMapper, &volMapper, &delMapper, &rdyMapper}) {
            // After this a late Delete from the closing window cannot uncheck the channel's
            // button.
            disconnect(p, nullptr, m, nullptr);
            m->removeMappings(p);
        }
        // A panel that goes while transmitting leaves no PTT behind.
        if (bit(ptt, num)) {
            setBit(ptt, num, false);
            emit audPtt(uchar(num), false);
        }
        release(p);
        attachRx(num);
    }
    if (group)
        group->setRad(quint8(num), false);
    // When the last panel goes the group closes too, but a checked group button stays checked, so
    // rdyRad reopens the group with the next ready panel.
    for (const QPointer<TTermRad> &p : panels)
        if (p)
            return;
    closeGroup();
}

void WTerm::srcRtp(uchar num, TNetRtpTarget src)
{
    if (num < Channels && panels[num])
        panels[num]->setRtpSrc(src);
}

void WTerm::rdyRad(int num)
{
    if (num < 0 || num >= Channels || !panels[num])
        return;
    TTermRad *p = panels[num].data();
    const bool ready = p->getRdy();
    const TNetRtpTarget dst = p->getRtpDst();
    if (group)
        group->setRad(quint8(num), ready);
    grpButton.setEnabled(true);
    if (grpButton.isChecked())
        openGroup();
    // Port 0 means there is no audio target: the channel is silenced and its audio stopped.
    // Otherwise audio runs only if the panel is ready.
    if (dst.entry[TNetRtpTarget::Audio].port == 0) {
        emit audLvl(uchar(num), 0.0);
        emit audRun(uchar(num), false);
    } else {
        emit audLvl(uchar(num), p->getVolume());
        emit audRun(uchar(num), ready);
    }
    emit rtpDst(uchar(num), dst);
}

void WTerm::volTerm(int num)
{
    // A panel coming back stays silent until it has the activation.
    if (num >= 0 && num < Channels && panels[num] && !places.comingBack(num))
        emit audLvl(uchar(num), panels[num]->getVolume());
}

int WTerm::panelIndex(const QMdiSubWindow *w) const
{
    for (int i = 0; i < Channels; ++i)
        if (panels[i] && panels[i] == w)
            return i;
    return -1;
}

// With forGood false heard is kept, so the slot can take its sound back later. HeardGroup is
// turned into the Group slot, as places has its own number for it.
void WTerm::takeWindow(int slot, QMdiSubWindow *w, bool forGood)
{
    // A channel heard that goes for good is heard no more.
    if (heard == slot && forGood)
        heard = NoneHeard;
    places.take(slot == HeardGroup ? int(TPanelPlaces::Group) : slot, w, forGood);
}

// Picks what is heard. A radio window mutes the other channels and then sends its own level; the
// group window sends each member's volume and 0.0 for panels outside the group. Null or a foreign
// window leaves heard and the levels alone.
void WTerm::mdiActive(QMdiSubWindow *w)
{
    if (!w)
        return;
    const int i = panelIndex(w);
    if (i >= 0) {
        heard = i;
        for (int j = 0; j < Channels; ++j)
            if (j != i)
                emit audLvl(uchar(j), 0.0);
        volTerm(i);
    } else if (group && w == group) {
        heard = HeardGroup;
        for (int j = 0; j < Channels; ++j)
            runGroup(uchar(j));
    }
}

void WTerm::runGroup(uchar num)
{
    if (num >= Channels || !group || !panels[num])
        return;
    emit audLvl(num, group->isRad(num) ? panels[num]->getVolume() : 0.0);
}

void WTerm::pttTerm(int num)
{
    if (num >= 0 && num < Channels && panels[num]) {
        const bool on = panels[num]->getPtt();
        emit audPtt(uchar(num), on);
        setBit(ptt, num, on);
    }
    // The group key is let go only when the last transmitting channel stops: ptt 0x0005 becomes
    // 0x0004 when channel 0 ends and the group is left alone, then 0 when channel 2 ends.
    if (group && ptt == 0)
        group->setPtt(false);
}

void WTerm::pttGroup(bool en)
{
    if (!group)
        return;
    // Only keys the panels; audPtt follows from pttTerm as a panel reports PttChange.
    for (int i = 0; i < Channels; ++i)
        if (panels[i] && group->isRad(quint8(i)))
            panels[i]->setPtt(en);
}

void WTerm::audVox(bool en)
{
    if (en) {
        QMdiSubWindow *active = mdi ? mdi->activeSubWindow() : nullptr;
        if (!active)
            return;
        if (group && active == group)
            group->setPtt(true);
        else if (panelIndex(active) >= 0)
            panels[panelIndex(active)]->setPtt(true);
        return;
    }
    // Silence releases the group and every panel, since the active window may have changed while
    // the voice lasted.
    if (group)
        group->setPtt(false);
    for (const QPointer<TTermRad> &p : panels)
        if (p)
            p->setPtt(false);
}

void WTerm::toggledButtonGroup(bool on)
{
    if (on)
        openGroup();
    else
        closeGroup();
}

void WTerm::openGroup()
{
    if (group)
        return;
    group = new TTermGrp;
    group->setWindowTitle(tr("Группа"));
    group->setWindowIcon(QIcon(QLatin1String(PanelIcon)));
    if (mdi)
        mdi->addSubWindow(group);
    places.place(TPanelPlaces::Group, group);
    connect(group, &TTermGrp::RadChange, this, &WTerm::runGroup);
    connect(group, &TTermGrp::PttChange, this, &WTerm::pttGroup);
    connect(group, &TTermGrp::Delete, this, &WTerm::destroyedGroup);
    // Runs after the connections, so a RadChange raised by setRad reaches runGroup.
    for (int i = 0; i < Channels; ++i) {
        if (panels[i])
            group->setRad(quint8(i), panels[i]->getRdy());
        group->setRadText(quint8(i), buttons[i].text());
    }
}

void WTerm::closeGroup()
{
    TTermGrp *g = group.data();
    if (!g)
        return;
    group = nullptr;
    takeWindow(HeardGroup, g, !grpButton.isChecked());
    // Without this, a Delete from the closing window would reach destroyedGroup and uncheck the
    // button that rdyRad reads to reopen the group.
    disconnect(g, nullptr, this, nullptr);
    release(g);
}

void WTerm::keepGroupInSight()
{
    // Reopened before the radio panels come back, it would lie under them.
    if (group)
        group->raise();
}

void WTerm::destroyedGroup()
{
    if (grpButton.isChecked())
        grpButton.setChecked(false);
}

void WTerm::destroyedTerm(int num)
{
    // Unchecking leads through toggledButtonRad to netRun false, so closing a panel ends its
    // channel.
    if (num >= 0 && num < Channels && buttons[num].isChecked())
        buttons[num].setChecked(false);
}

void WTerm::errNet(uchar num, signed char err)
{
    if (num >= Channels)
        return;
    // The radio number shown counts from one: num 0 with err -3 gives "1" and "-3".
    const QString text = tr("Отключено cоединение с радиостанцией ") + QString::number(num + 1)
        + QStringLiteral(". ") + tr("Ошибка IP host=") + QString::number(int(err)) + QStringLiteral(".");
    TDialogs::instance()->warning(this, windowTitle(), text);
    buttons[num].setChecked(false);
}
