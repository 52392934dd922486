#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <functional>

// The local time of day and date the network engine stamps with (RTP and NTP
// time stamps, trace records). The program uses the PC's clock; tests
// install a clock of their own.
class TNetClock
{
public:
    virtual ~TNetClock();
    virtual QDateTime now() const = 0;

    // The installed clock (the PC's clock unless a test installed its own).
    static TNetClock *instance();
    // Installs c (not owned); nullptr restores the PC's clock.
    static void install(TNetClock *c);

    // Readings of the installed clock: ms since the epoch, the RTP time of
    // day and the NTP time (below).
    static qint64 nowMs();
    static quint32 rtpNow();
    static quint64 ntpNow();

    // Time of day in 1/65536 s, modulo 2^32.
    static quint32 rtpTime(const QTime &t);
    // Seconds in the high 32 bits, fraction in the low 32 bits; every year
    // counts 31556926 s and every month 2629743 s (the system's own scale).
    static quint64 ntpTime(const QDateTime &t);
    // The middle 32 bits of an NTP time (LSR).
    static quint32 ntpMiddle(quint32 seconds, quint32 fraction)
    {
        return (seconds << 16) | (fraction >> 16);
    }
};

// The PC's clock made cheap: the epoch in milliseconds on every reading, the
// local UTC offset only once per second of the epoch (a zone or daylight
// saving change takes effect from the first reading of its second). The
// readings equal QDateTime::currentDateTime() to the millisecond; the
// sources are a seam for tests.
class TNetFastClock : public TNetClock
{
public:
    using EpochMs = std::function<qint64()>;
    using OffsetAt = std::function<int(qint64 epochMs)>;   // seconds east of UTC

    TNetFastClock();
    TNetFastClock(EpochMs epoch, OffsetAt offset);
    QDateTime now() const override;

    // Offset look-ups made so far (one per epoch second read).
    int offsetLookups() const { return lookups; }

private:
    EpochMs epoch;
    OffsetAt offsetAt;
    mutable qint64 second = -1;    // epoch second of the cached offset
    mutable int offset = 0;
    mutable int lookups = 0;
};
