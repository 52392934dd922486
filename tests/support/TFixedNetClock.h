#pragma once

#include <QDateTime>

#include "terminal/engine/TNetClock.h"

// A network clock that stands still until a test moves it; installs itself
// for its lifetime.
class TFixedNetClock : public TNetClock
{
public:
    explicit TFixedNetClock(const QDateTime &at) : t(at) { TNetClock::install(this); }
    ~TFixedNetClock() override { TNetClock::install(nullptr); }

    QDateTime now() const override { return t; }
    void set(const QDateTime &at) { t = at; }
    void advanceMs(qint64 ms) { t = t.addMSecs(ms); }

private:
    QDateTime t;
};
