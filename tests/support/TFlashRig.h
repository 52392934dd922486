#pragma once

#include <QThread>
#include <atomic>

#include "TLinkRig.h"
#include "TSimSpiFlash.h"

// A link over a simulated controller with a real SPI flash. The link's
// waits are added up and noted in the flash trace ("wait 50") instead of
// being slept, unless realWaits is set.
struct TFlashRig
{
    explicit TFlashRig(TSimController::Personality p = TSimController::Personality::Nt,
                       quint16 transferSize = 512, int mode = 1)
        : rig(p)
    {
        flash.attach(rig.ctl);
        rig.ctl.setTransferSize(transferSize);
        rig.link.setPause([this](int ms) {
            flash.note(QStringLiteral("wait %1").arg(ms));
            waited += ms;
            if (realWaits)
                QThread::msleep(ulong(ms));
        });
        rig.link.setMode(quint8(mode));
    }

    // Connects, then forgets what the connect left in the records.
    bool connect()
    {
        if (!rig.connect())
            return false;
        rig.probe.events.clear();
        flash.clearTrace();
        rig.ctl.clearLog();
        waited = 0;
        return true;
    }

    bool idle(int timeoutMs = 10000) { return rig.probe.waitIdle(timeoutMs); }

    // Events of TMem #index ("Stt1:1025", "Cnt1:64", ...) and the log lines
    // ("mes:..."), in order.
    QStringList progress(int index) const
    {
        const QString n = QString::number(index);
        QStringList out;
        for (const QString &e : rig.probe.events) {
            const bool mem = e.size() >= 4 && QStringList{"Stt", "Cnt", "Chk", "Stp", "Err"}.contains(e.left(3))
                && e.mid(3, n.size()) == n;
            if (e.startsWith(QLatin1String("mes:")) || mem)
                out << e;
        }
        return out;
    }

    // The link answers a state request with conn(true) and never went down.
    bool linkUp()
    {
        rig.link.reqConn();
        const QString lost = QString::fromUtf8("Контроллер VELT K-516A отключен от шины USB");
        return idle() && !rig.probe.states().isEmpty() && rig.probe.states().last()
            && !rig.probe.lines().contains(lost);
    }

    // The flash trace without the waits.
    QStringList spi() const
    {
        QStringList out;
        for (const QString &t : flash.trace())
            if (!t.startsWith(QLatin1String("wait")))
                out << t;
        return out;
    }

    TLinkRig rig;
    TSimSpiFlash flash;
    std::atomic<int> waited{0};
    std::atomic<bool> realWaits{false};
};
