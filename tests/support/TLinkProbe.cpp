/*
 * Turns the signals of a link and its TMem objects into one ordered list of text lines. The
 * constructor makes the connections, waitIdle runs the event loop so that queued signals become
 * lines, and lines and states pick their values back out of that list by prefix.
 */
#include "TLinkProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "link/TDevThread.h"
#include "link/TMem.h"

TLinkProbe::TLinkProbe(TDevThread *l) : link(l)
{
    connect(link, &TDevThread::mes, this, [this](QString s) { events << QStringLiteral("mes:") + s; });
    connect(link, &TDevThread::conn, this, [this](bool up) { events << QStringLiteral("conn:%1").arg(up ? 1 : 0); });
    connect(link, &TDevThread::readStt, this, [this](ushort m) { events << QStringLiteral("readStt:%1").arg(m); });
    connect(link, &TDevThread::readCnt, this, [this](uint n) { events << QStringLiteral("readCnt:%1").arg(n); });
    connect(link, &TDevThread::readErr, this, [this] { events << QStringLiteral("readErr"); });
    connect(link, &TDevThread::readStp, this, [this](TDevFile *dev) {
        // The raw bytes are copied on delivery, so lastImage does not depend on how long dev stays
        // valid.
        lastImage = QByteArray(reinterpret_cast<const char *>(dev), int(sizeof(TDevFile)));
        events << QStringLiteral("readStp");
    });
    for (int i = 0; i < TMem::Count; ++i) {
        TMem *m = link->mem(i);
        const QString n = QString::number(i);
        connect(m, &TMem::Stt, this, [this, n](ushort v) { events << QStringLiteral("Stt") + n + QStringLiteral(":%1").arg(v); });
        connect(m, &TMem::Cnt, this, [this, n](uint v) { events << QStringLiteral("Cnt") + n + QStringLiteral(":%1").arg(v); });
        connect(m, &TMem::Chk, this, [this, n] { events << QStringLiteral("Chk") + n; });
        connect(m, &TMem::Stp, this, [this, n] { events << QStringLiteral("Stp") + n; });
        connect(m, &TMem::Err, this, [this, n] { events << QStringLiteral("Err") + n; });
    }
}

bool TLinkProbe::waitIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The deadline counts only while the thread runs; once it has ended the result is true.
    while (link->isRunning()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    // Signals posted after the loop's last pass, just before the thread ended, are still queued
    // here and would otherwise be missing from events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return true;
}

QStringList TLinkProbe::lines() const
{
    QStringList out;
    for (const QString &e : events)
        if (e.startsWith(QLatin1String("mes:")))
            out << e.mid(4);
    return out;
}

QList<bool> TLinkProbe::states() const
{
    QList<bool> out;
    // In "conn:1" the digit stands at index 5, right after the prefix.
    for (const QString &e : events)
        if (e.startsWith(QLatin1String("conn:")))
            out << (e.at(5) == QLatin1Char('1'));
    return out;
}
