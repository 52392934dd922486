#pragma once

#include <QDateTime>
#include <QtGlobal>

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
