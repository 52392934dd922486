#include "terminal/engine/TAudSupervisor.h"

#include <QMetaObject>

#include "terminal/engine/TAudDevName.h"

TAudSupervisor::TAudSupervisor(TAudSupervised *engine, ClockMs clock, QObject *parent)
    : QObject(parent), engine(engine), clock(std::move(clock))
{
    timer.setInterval(CheckMs);
    connect(&timer, &QTimer::timeout, this, &TAudSupervisor::check);
    timer.start();
}

void TAudSupervisor::stopAll()
{
    stopped = true;
    timer.stop();
}

void TAudSupervisor::opened(int d)
{
    // A hold around the opening stays (holds nest).
    const TAudRestart kept = rec[d].restart;
    rec[d] = Rec{};
    rec[d].restart = kept;
    rec[d].restart.opened(clock(), engine->progress(d));
}

void TAudSupervisor::openedLate(int d)
{
    // As a reopen: said once its frames flow.
    rec[d].missingNow = false;
    rec[d].restart.reopened(clock(), true, engine->progress(d));
}

void TAudSupervisor::closed(int d)
{
    rec[d].restart.closed();
}

void TAudSupervisor::hold(int d, bool on)
{
    rec[d].restart.hold(on);
}

void TAudSupervisor::queueCheck()
{
    if (queued || stopped)
        return;
    queued = true;
    QMetaObject::invokeMethod(this, &TAudSupervisor::check, Qt::QueuedConnection);
}

bool TAudSupervisor::failed(int d) const
{
    // An underrun (an empty buffer in pull mode) is no failure; a device
    // stopped without an error plays no more either.
    const QAudio::Error e = engine->error(d);
    return (e != QAudio::NoError && e != QAudio::UnderrunError) || engine->state(d) == QAudio::StoppedState;
}

void TAudSupervisor::check()
{
    queued = false;
    if (stopped)
        return;
    const qint64 now = clock();
    for (int d = 0; d < TAudSupervised::Devices; ++d) {
        Rec &r = rec[d];
        if (!engine->isOpen(d))
            continue;
        if (r.goneAt >= 0 && now - r.goneAt >= MoveWaitMs)
            sayGone(d);
        judgeMove(d, now);
        sayOutcome(d);
        // Paused by a server whose connection stands: waits before a reopen.
        run(d, now, r.restart.check(now, engine->progress(d), failed(d), !lost && engine->mayPause(d)));
    }
}

void TAudSupervisor::run(int d, qint64 now, TAudRestart::Step step)
{
    Rec &r = rec[d];
    bool ok = true;
    if (step.reopen) {
        r.restart.hold(true);
        ok = engine->reopen(d);
        r.restart.hold(false);
        r.restart.reopened(now, ok, engine->progress(d));
        // Opened again on its own device.
        if (ok)
            r.elsewhere = false;
    }
    // A lost server is said once for all its devices.
    if (step.say == TAudRestart::Say::Nothing || (step.say == TAudRestart::Say::Failed && lost))
        return;
    if (step.say == TAudRestart::Say::Back) {
        r.notReopenedSaid = false;
        emit mes(tr("Звук: %1 снова работает").arg(what(d)));
    } else if (!step.reopen) {
        emit mes(tr("Звук: %1 остановлен с ошибкой, новая попытка через %2 с")
                     .arg(what(d))
                     .arg((r.restart.nextTryAt() - now + 999) / 1000));
    } else if (!ok) {
        sayNotReopened(d);
    } else {
        // A stream of the server opens later: said when it plays or fails.
        r.sayOutcome = true;
        sayOutcome(d);
    }
}

void TAudSupervisor::sayOutcome(int d)
{
    Rec &r = rec[d];
    if (!r.sayOutcome || !engine->isOpen(d))
        return;
    const bool bad = failed(d);
    // A server that does not answer leaves the reopen opening: said so once
    // the start interval is over, while it lasts.
    const bool opening =
        !bad && engine->state(d) != QAudio::ActiveState && r.restart.movedSince() <= r.restart.openedSince();
    if (opening && clock() - r.restart.openedSince() < TAudRestart::StartMs)
        return;
    r.sayOutcome = false;
    if (lost)
        return;
    if (bad || opening)
        // Unanswered, it says nothing of its device: one that goes is said missing.
        sayNotReopened(d, bad);
    else
        emit mes(tr("Звук: %1 остановлен с ошибкой").arg(what(d)));
}

void TAudSupervisor::sayNotReopened(int d, bool foundNothing)
{
    if (foundNothing)
        rec[d].notReopenedSaid = true;
    emit mes(tr("Звук: %1 остановлен с ошибкой и не открылся снова, новая попытка каждые %2 с")
                 .arg(what(d))
                 .arg(TAudRestart::RetryMs / 1000));
}

QString TAudSupervisor::what(int d) const
{
    const QString name = engine->storedName(d);
    if (d == TAudSupervised::Input)
        return tr("ввод микрофона («%1»)").arg(name);
    return tr("вывод канала %1 («%2»)").arg(d + 1).arg(name);
}

void TAudSupervisor::missing(int d)
{
    // Nothing stored, nothing missing: a configuration made without devices.
    if (engine->storedName(d).isEmpty())
        return;
    Rec &r = rec[d];
    if (r.missingNow)
        return;
    r.missingNow = true;
    sayMissing(d);
}

void TAudSupervisor::sayMissing(int d)
{
    const QString name = engine->storedName(d);
    if (d == TAudSupervised::Input)
        emit mes(tr("Звук: устройство ввода «%1» не найдено, микрофон не работает").arg(name));
    else
        emit mes(tr("Звук: устройство вывода канала %1 «%2» не найдено, канал не звучит").arg(d + 1).arg(name));
}

void TAudSupervisor::sayGone(int d)
{
    Rec &r = rec[d];
    r.goneAt = -1;
    // A reopen that found nothing has said it, or will with its outcome; a
    // loss is said for all devices.
    if (lost || engine->listed(d) || r.missingNow || r.movedSaid || r.elsewhere || r.sayOutcome || r.notReopenedSaid)
        return;
    r.missingNow = true;
    r.playsOn = true;
    sayMissing(d);
}

void TAudSupervisor::backOnDevice(int d, qint64 now)
{
    Rec &r = rec[d];
    r.playsOn = false;
    r.restart.hold(true);
    const bool ok = engine->reopen(d);
    r.restart.hold(false);
    r.restart.reopened(now, ok, engine->progress(d));
    if (!ok)
        sayNotReopened(d);
}

bool TAudSupervisor::ownDevice(int d, const QString &device) const
{
    return device.left(TAudDevName::MaxUnits) == engine->storedName(d);
}

void TAudSupervisor::judgeMove(int d, qint64 now)
{
    // The server moves the streams off a device as it removes it: a move
    // that long before the device went, or with it still listed, was the operator's.
    Rec &r = rec[d];
    if (!r.movedAway || now - r.movedAwayAt < MoveWaitMs)
        return;
    r.movedAway = false;
    r.elsewhere = true;
}

void TAudSupervisor::sayMoved(int d)
{
    Rec &r = rec[d];
    r.movedAway = false;
    r.movedSaid = true;
    const QString name = engine->storedName(d);
    if (d == TAudSupervised::Input)
        emit mes(tr("Звук: устройство ввода «%1» не найдено, сервер перенёс микрофон на другое устройство").arg(name));
    else
        emit mes(tr("Звук: устройство вывода канала %1 «%2» не найдено, сервер перенёс канал на другое устройство")
                     .arg(d + 1)
                     .arg(name));
}

void TAudSupervisor::moved(int d, const QString &device)
{
    if (stopped || !engine->named(d))
        return;
    Rec &r = rec[d];
    r.restart.moved(clock());
    // Moved while its device is listed: the operator's choice, or the
    // server's before it lists the device as gone (judged at the next list).
    // Moved on while its device is still gone (to the next default): said once.
    if (ownDevice(d, device)) {
        // Onto its own device, listed or not yet: no move away.
        r.movedAway = false;
        r.elsewhere = false;
        return;
    }
    if (engine->listed(d)) {
        r.movedAway = true;
        r.movedAwayAt = clock();
        return;
    }
    r.goneAt = -1;
    r.playsOn = false;
    if (!r.movedSaid)
        sayMoved(d);
}

void TAudSupervisor::devicesChanged()
{
    if (stopped)
        return;
    listSeen = true;
    const qint64 now = clock();
    for (int d = 0; d < TAudSupervised::Devices; ++d) {
        Rec &r = rec[d];
        // A device the engine is stopping or starting is its own business.
        if (r.restart.holding() || engine->storedName(d).isEmpty() || (engine->isOpen(d) && !engine->named(d)))
            continue;
        const bool listed = engine->listed(d);
        if (!engine->isOpen(d)) {
            // A stored device that was not here when it was handed over.
            if (listed) {
                r.missingNow = false;
                if (engine->open(d))
                    openedLate(d);
            } else {
                missing(d);
            }
            continue;
        }
        if (!listed) {
            judgeMove(d, now);
            if (r.movedAway)
                sayMoved(d);
            else if (r.afterReturn && !r.missingNow) {
                // Back without it: said once, opened when it is listed.
                r.missingNow = true;
                sayMissing(d);
            } else if (!lost && r.goneAt < 0) {
                // A move the server makes soon, or its reopen finding nothing,
                // is said instead.
                r.goneAt = now;
            }
            r.afterReturn = false;
            continue;
        }
        r.afterReturn = false;
        r.goneAt = -1;
        r.missingNow = false;
        r.notReopenedSaid = false;
        // A move away while it stays listed was the operator's.
        if (r.movedAway)
            r.elsewhere = true;
        r.movedAway = false;
        if (r.movedSaid) {
            r.movedSaid = false;
            r.restart.hold(true);
            const bool ok = engine->reopen(d);
            r.restart.hold(false);
            if (ok) {
                r.restart.opened(now, engine->progress(d));
                emit mes(tr("Звук: %1 снова на своём устройстве").arg(what(d)));
            }
            continue;
        }
        if (r.playsOn) {
            backOnDevice(d, now);
            continue;
        }
        run(d, now, r.restart.listChanged(now, true));
    }
}

void TAudSupervisor::serverLost()
{
    if (lost || stopped)
        return;
    lost = true;
    // A move not yet judged was not the server's: its lists empty with its loss.
    // Its return opens every device again.
    for (Rec &r : rec) {
        r.movedAway = false;
        r.goneAt = -1;
        r.playsOn = false;
    }
    emit mes(tr("Звук: звуковой сервер PulseAudio не отвечает, звук остановлен до его возвращения"));
}

void TAudSupervisor::serverBack()
{
    if (!lost || stopped)
        return;
    lost = false;
    for (Rec &r : rec)
        r.afterReturn = true;
    emit mes(tr("Звук: звуковой сервер PulseAudio снова отвечает"));
    // After the list change the return brings, if it brings one.
    listSeen = false;
    QMetaObject::invokeMethod(this, &TAudSupervisor::lookAfterBack, Qt::QueuedConnection);
}

void TAudSupervisor::lookAfterBack()
{
    if (!listSeen)
        devicesChanged();
}

void TAudSupervisor::noServer()
{
    if (saidNoServer || stopped)
        return;
    saidNoServer = true;
    emit mes(tr("Звук: звуковой сервер PulseAudio не отвечает, звук через него начнётся, когда он ответит"));
}
