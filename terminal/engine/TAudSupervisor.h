#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "terminal/engine/TAudRestart.h"
#include "terminal/engine/TAudSupervised.h"

// Supervises the audio engine's devices and the sound server: a device that
// fails (by its state or a stall) is said once and opened again by the
// restart rule; a stored device missing is said once and opened when it is
// listed; a stream the server moved is said and goes back to its device
// when that is listed again; the server's loss and return are said once
// each. One rule for outputs and input. Learns of devices and the server
// by the slots below; time from an injectable clock (ms).
class TAudSupervisor : public QObject
{
    Q_OBJECT
public:
    static const int CheckMs = 200; // between looks at the devices
    // An open device that leaves the list: a move the server makes, or a
    // reopen that finds nothing, within this is said instead of it missing;
    // a move this long before it leaves was not the server's.
    static const int MoveWaitMs = 1000;
    using ClockMs = std::function<qint64()>;

    TAudSupervisor(TAudSupervised *engine, ClockMs clock, QObject *parent = nullptr);

    // The engine opened the device (on new settings or a test's); closed it.
    void opened(int d);
    void closed(int d);
    // While the engine itself stops or starts a device its reports are not
    // failures, and a list change leaves it alone.
    void hold(int d, bool on);
    // New settings for the device: a missing one is said again.
    void handedOver(int d) { rec[d].missingNow = false; }
    // The stored device was not listed when the settings were handed over.
    void missing(int d);
    // The device was opened after being missing: it is said once it plays.
    void openedLate(int d);
    // It failed and has not played again since.
    bool failing(int d) const { return rec[d].restart.failed(); }
    // Nothing is looked at or said any more (the engine closes).
    void stopAll();

signals:
    void mes(QString s);

public slots:
    // Looks at every open device; runs every CheckMs.
    void check();
    // A look soon, after the caller's own handling has returned.
    void queueCheck();
    // The device list changed.
    void devicesChanged();
    // The sound server moved device d's stream to another device.
    void moved(int d, const QString &device);
    void serverLost();
    void serverBack();
    // The server has not answered since the start (said once).
    void noServer();

private:
    struct Rec
    {
        TAudRestart restart;
        quint32 missingSaid = 0;   // times said missing (one per list that lacks it)
        bool missingNow = false;   // said missing, not listed since
        bool movedAway = false;    // the server moved it (a move not yet judged)
        qint64 movedAwayAt = 0;    // when
        bool movedSaid = false;    // said moved: goes back when listed
        bool playsOn = false;      // said missing while open: opened again when listed
        bool elsewhere = false;    // the operator moved it off its device
        qint64 goneAt = -1;        // left the list while open: not yet said
        bool notReopenedSaid = false; // said not opened again for want of its device, not played nor listed since
        bool afterReturn = false;  // the server came back: said missing if not listed
        bool sayOutcome = false;   // failed and reopened: said at the reopen's outcome or the start's end
    };
    bool failed(int d) const;
    void run(int d, qint64 now, TAudRestart::Step step);
    QString what(int d) const;
    // Says a failure whose reopen was made, once its outcome is known or
    // the start interval has passed without one.
    void sayOutcome(int d);
    // foundNothing: the reopen found no device or the server refused it
    // (said instead of the device missing).
    void sayNotReopened(int d, bool foundNothing = true);
    void sayMissing(int d);
    void sayMoved(int d);
    bool ownDevice(int d, const QString &device) const;
    // A move not judged within MoveWaitMs is the operator's.
    void judgeMove(int d, qint64 now);
    // Gone from the list while open, no move or empty reopen said: missing.
    void sayGone(int d);
    // Its device listed again: opened there, said once it plays.
    void backOnDevice(int d, qint64 now);
    // After the server's return: the devices looked at, even with lists
    // that did not change (back with no device at all).
    void lookAfterBack();

    TAudSupervised *engine;
    ClockMs clock;
    Rec rec[TAudSupervised::Devices];
    QTimer timer;
    bool queued = false;
    bool lost = false;
    bool listSeen = true; // a list change was handled since the server's return
    bool saidNoServer = false;
    bool stopped = false;
};
