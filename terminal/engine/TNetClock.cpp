/*
 * Reads the installed clock, or the PC's clock when none is installed, and converts the reading to
 * epoch milliseconds, RTP and NTP stamps. The PC's clock caches the UTC offset per epoch second,
 * so its now() changes members though const, and takes no lock.
 */
#include "terminal/engine/TNetClock.h"

namespace {

TNetFastClock pcClock;
TNetClock *installed = nullptr;

} // namespace

TNetClock::~TNetClock() = default;

TNetClock *TNetClock::instance()
{
    return installed ? installed : &pcClock;
}

void TNetClock::install(TNetClock *c)
{
    installed = c;
}

qint64 TNetClock::nowMs()
{
    return instance()->now().toMSecsSinceEpoch();
}

quint32 TNetClock::rtpNow()
{
    return rtpTime(instance()->now().time());
}

quint64 TNetClock::ntpNow()
{
    return ntpTime(instance()->now());
}

quint32 TNetClock::rtpTime(const QTime &t)
{
    const quint32 seconds = quint32(t.hour() * 3600 + t.minute() * 60 + t.second());
    // The shift drops the high bits, so the value wraps to 0 at 18:12:16, 65536 s into the day;
    // 500 ms adds 32768.
    return (seconds << 16) + quint32(t.msec()) * 65536u / 1000u;
}

quint64 TNetClock::ntpTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Months and days count from 1, so midnight of 1 January 1900 gives 2716143, not 0.
    const quint32 seconds = quint32(d.year() - 1900) * 31556926u + quint32(d.month()) * 2629743u +
                            quint32(d.day()) * 86400u + quint32(t.hour()) * 3600u +
                            quint32(t.minute()) * 60u + quint32(t.second());
    const quint32 fraction = quint32((quint64(t.msec()) << 32) / 1000u);
    return (quint64(seconds) << 32) | fraction;
}

TNetFastClock::TNetFastClock()
    : TNetFastClock([] { return QDateTime::currentMSecsSinceEpoch(); },
                    [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc(); })
{
}

TNetFastClock::TNetFastClock(EpochMs e, OffsetAt o) : epoch(std::move(e)), offsetAt(std::move(o))
{
}

QDateTime TNetFastClock::now() const
{
    const qint64 ms = epoch();
    // Rounds down before 1970 too: -1 ms belongs to second -1, where plain division would give 0.
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != second) {
        second = s;
        offset = offsetAt(ms);
        ++lookups;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset);
}
