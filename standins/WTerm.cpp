/*
 * Builds a dock with eight channel buttons and wires it to whichever of the network engine, audio
 * engine and MDI area are given. Toggling a button emits netRun, which reaches the network engine,
 * while stsCfg coming back from it stops the channel and refreshes its button. Enable, setMode and
 * stsCfg calls are kept in lists, and the remaining slots do nothing.
 */
#include "standins/WTerm.h"

#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "standins/TStandInLog.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"

WTerm::WTerm(TK526 *main, QMdiArea *mdi, TThreadNet *net, TThreadAud *aud, TTermFifoBank *bank,
             quint8 lvl)
    : QDockWidget(nullptr), level(lvl)
{
    TStandInRecord r;
    r.cls = QStringLiteral("WTerm");
    r.ptrs = {mdi, net, aud, bank};
    r.level = lvl;
    TStandInLog::add(r);

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    for (int i = 0; i < 8; ++i) {
        buttons[i] = new QPushButton(tr("Радио") + QLatin1Char(' ') + QString::number(i + 1));
        buttons[i]->setCheckable(true);
        // Stays disabled until Enable or stsCfg turns it on.
        buttons[i]->setEnabled(false);
        buttons[i]->setFixedSize(70, 23);
        grid->addWidget(buttons[i], i, 0);
        // Channels count from 0 but labels from 1: the button labelled 3 emits netRun(2, on).
        connect(buttons[i], &QPushButton::toggled, this, [this, i](bool on) { emit netRun(quint8(i), on); });
    }
    // The empty ninth row takes the spare height, keeping the buttons at the top.
    grid->setRowStretch(8, 1);
    setWidget(body);

    // Done after the buttons exist, since stsCfg uses them. Each peer may be null, and its
    // connections are then skipped.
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
        // audRun and audPtt go to both engines when both are present.
        connect(this, &WTerm::audRun, aud, &TThreadAud::setRun);
        connect(this, &WTerm::audPtt, aud, &TThreadAud::setPtt);
        connect(this, &WTerm::audLvl, aud, &TThreadAud::setOutLvl);
        connect(aud, &TThreadAud::inpVox, this, &WTerm::audVox);
    }
    if (mdi)
        connect(mdi, &QMdiArea::subWindowActivated, this, &WTerm::mdiActive);
}

void WTerm::Enable(quint8 num, bool en)
{
    // Out-of-range channels are logged too, but stop before the button array.
    enables.append({num, en});
    if (num >= 8)
        return;
    buttons[num]->setEnabled(en);
    // Disabling also requests a stop, though the button keeps its checked state.
    if (!en)
        emit netRun(num, false);
}

void WTerm::setMode(quint8 lvl)
{
    level = lvl;
    modes.append(lvl);
}

void WTerm::stsCfg(uchar num, bool en, QString name)
{
    configs.append(num);
    // Sent before the range check, so the stop request goes out for any channel number.
    emit netRun(num, false);
    if (num >= 8)
        return;
    // The stop was already sent above; with signals on, unchecking a pressed button would emit
    // netRun a second time through toggled.
    buttons[num]->blockSignals(true);
    buttons[num]->setChecked(false);
    buttons[num]->blockSignals(false);
    // An empty name keeps the current caption.
    if (!name.isEmpty())
        buttons[num]->setText(name);
    buttons[num]->setEnabled(en);
}

void WTerm::stsNet(uchar, TNetSts_Enum) {}
void WTerm::srcRtp(uchar, TNetRtpTarget) {}
void WTerm::errNet(uchar, signed char) {}
void WTerm::audVox(bool) {}
void WTerm::rxpXcmp(int) {}
void WTerm::mdiActive(QMdiSubWindow *) {}
