// The engines' cheap clock: epoch milliseconds on every reading, the UTC
// offset once per second; its readings equal the old
// QDateTime::currentDateTime() to the millisecond, a daylight saving change
// included (instants fed through the clock's seam, zone Europe/Berlin).
#include <QtTest>

#include <ctime>

#include "terminal/engine/TNetClock.h"

namespace {
qint64 utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}
}

class TestNetClock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void agreesWithTheOldReading_data();
    void agreesWithTheOldReading();
};

void TestNetClock::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The zone is known here: winter +1 h, summer +2 h.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc(2026, 1, 15, 12, 0, 0, 0)).offsetFromUtc(), 3600);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc(2026, 7, 15, 12, 0, 0, 0)).offsetFromUtc(), 7200);
}

void TestNetClock::agreesWithTheOldReading_data()
{
    QTest::addColumn<QList<qint64>>("instants");   // read in this order by one clock
    QTest::addColumn<int>("lookups");              // epoch seconds among them
    QTest::newRow("within one second")
        << QList<qint64>{utc(2026, 5, 4, 10, 20, 30, 0), utc(2026, 5, 4, 10, 20, 30, 1),
                         utc(2026, 5, 4, 10, 20, 30, 999)} << 1;
    QTest::newRow("into summer time")
        << QList<qint64>{utc(2026, 3, 29, 0, 59, 59, 0), utc(2026, 3, 29, 0, 59, 59, 999),
                         utc(2026, 3, 29, 1, 0, 0, 0), utc(2026, 3, 29, 1, 0, 0, 1),
                         utc(2026, 3, 29, 1, 0, 1, 500)} << 3;
    QTest::newRow("back to winter time")
        << QList<qint64>{utc(2026, 10, 25, 0, 59, 59, 999), utc(2026, 10, 25, 1, 0, 0, 0),
                         utc(2026, 10, 25, 1, 0, 0, 250)} << 2;
    QTest::newRow("midnight and new year")
        << QList<qint64>{utc(2026, 12, 31, 22, 59, 59, 999), utc(2026, 12, 31, 23, 0, 0, 0),
                         utc(2027, 1, 1, 0, 0, 0, 5)} << 3;
}

void TestNetClock::agreesWithTheOldReading()
{
    QFETCH(QList<qint64>, instants);
    QFETCH(int, lookups);
    qint64 at = 0;
    TNetFastClock clock([&] { return at; },
                        [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc(); });
    for (qint64 ms : instants) {
        at = ms;
        const QDateTime fast = clock.now();
        const QDateTime old = QDateTime::fromMSecsSinceEpoch(ms);   // what currentDateTime() gave
        QCOMPARE(fast.date(), old.date());
        QCOMPARE(fast.time(), old.time());
        QCOMPARE(fast.toMSecsSinceEpoch(), ms);
        QCOMPARE(TNetClock::rtpTime(fast.time()), TNetClock::rtpTime(old.time()));
        QCOMPARE(TNetClock::ntpTime(fast), TNetClock::ntpTime(old));
    }
    QCOMPARE(clock.offsetLookups(), lookups);
}

QTEST_GUILESS_MAIN(TestNetClock)
#include "tst_netclock.moc"
