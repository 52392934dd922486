#pragma once

#include <QSignalSpy>
#include <QStringList>

#include "link/ByteOrder.h"
#include "support/TEngineDock.h"
#include "support/TNetTestSetup.h"
#include "terminal/panels/TGraphicsLed.h"
#include "terminal/panels/TTermRad.h"
#include "terminal/panels/WTerm.h"

// The terminal dock on a real bank and real engines, for the panel tests.
inline QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// A far side with AUDIO on audioPort and TMS on 4002.
inline TNetRtpTarget target(quint16 audioPort, quint32 ssrc0 = 0x11110000)
{
    TNetRtpTarget t;
    t.entry[TNetRtpTarget::Audio] = {8, 0, audioPort, ssrc0};
    t.entry[TNetRtpTarget::Tms] = {96, 0, 4002, ssrc0 + 2};
    return t;
}

// The maker broadcast as the far side sends it.
inline QByteArray velt(int cls, bool ready, const TNetRtpTarget &t)
{
    QByteArray b = hex("bfff");
    b.append(char(cls)).append(char(ready ? 1 : 0));
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return b + entries;
}

inline QByteArray wire(const TNetRtpTarget &t)
{
    QByteArray entries(TNetRtpTarget::WireSize, '\0');
    t.toWire(reinterpret_cast<quint8 *>(entries.data()));
    return entries;
}

inline bool isGreen(TGraphicsLed *led) { return led->leds().at(0)->brush().color() == QColor(Qt::green); }

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The dock on a real bank and real engines. The channels are not started
// in the engine: its run commands are only recorded.
struct Rig : TEngineDock
{
    QSignalSpy run{&dock, &WTerm::netRun};
    QSignalSpy lvl{&dock, &WTerm::audLvl};
    QSignalSpy audRun{&dock, &WTerm::audRun};
    QSignalSpy ptt{&dock, &WTerm::audPtt};
    QSignalSpy dst{&dock, &WTerm::rtpDst};

    Rig() : TEngineDock(1)
    {
        QObject::disconnect(&dock, &WTerm::netRun, &net, &TThreadNet::setRun);
        for (int n = 0; n < WTerm::Channels; ++n) {
            dock.Enable(uchar(n), true);
            // What the panels send stays in the FIFOs for the test to read.
            QObject::disconnect(tx(n), &TFifo::Data, &net, nullptr);
            QObject::disconnect(bank.fifo(TTermFifoBank::tx(n, 2)), &TFifo::Data, &net, nullptr);
        }
        run.clear();
    }
    TFifo *rx(int ch) { return bank.fifo(TTermFifoBank::rx(ch)); }
    TFifo *tx(int ch) { return bank.fifo(TTermFifoBank::tx(ch)); }
    void put(int ch, const QByteArray &m) { rx(ch)->Put(m.constData(), quint16(m.size())); }
    void start(int ch) { dock.channelButton(ch)->setChecked(true); }
    // Channel ch checked and its panel made by a broadcast.
    TTermRad *open(int ch, int cls = WTerm::ClassGm, bool ready = false, quint16 audioPort = 4000)
    {
        start(ch);
        put(ch, velt(cls, ready, target(audioPort)));
        return dock.panel(ch);
    }
    // Ready, up, dial at half.
    TTermRad *openUp(int ch)
    {
        TTermRad *p = open(ch, WTerm::ClassGm, true);
        emit net.rtpSrc(uchar(ch), target(5000 + ch, 0x2222));
        p->volumeDial().setRange(0, 100);
        p->volumeDial().setValue(50);
        TNetTestSetup::drain(tx(ch));
        return p;
    }
    // "channel:level" per audLvl, in order.
    QStringList levels() const
    {
        QStringList out;
        for (const QList<QVariant> &a : lvl)
            out.append(QStringLiteral("%1:%2").arg(a.at(0).toInt()).arg(a.at(1).toDouble()));
        return out;
    }
    void clearSpies()
    {
        for (QSignalSpy *s : {&run, &lvl, &audRun, &ptt, &dst})
            s->clear();
    }
};

