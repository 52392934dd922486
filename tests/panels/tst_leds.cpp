/*
 * Reads back scene items, brushes, fill colours and timer intervals to check an LED row and a
 * single blinking lamp. The row tests compare geometry with a table of expected numbers. The lamp
 * tests set colours, load a state with SetState and then step the lamp by calling its timer slot
 * through tick(), so no test waits for real time. The colours go in first, because the expected
 * fills are those same values.
 */
#include <QtTest>

#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>

#include "terminal/panels/TGraphicsLed.h"
#include "terminal/panels/TTermLed.h"

namespace {

const QColor On(Qt::red);
const QColor Off(Qt::lightGray);

// Ascending order returns siblings of equal Z in the order they were added, so label i can be
// compared with LED i.
QList<QGraphicsSimpleTextItem *> labels(const TGraphicsLed &row)
{
    QList<QGraphicsSimpleTextItem *> out;
    for (QGraphicsItem *item : row.scene()->items(Qt::AscendingOrder))
        if (auto *t = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
            out.append(t);
    return out;
}

// The direct call runs the slot before returning, so the next line can check the new fill. A
// failed QVERIFY here leaves only this helper; the calling test runs on.
void tick(TTermLed &led)
{
    QVERIFY(QMetaObject::invokeMethod(&led, "Tmr", Qt::DirectConnection));
}

} // namespace

class TestLeds : public QObject
{
    Q_OBJECT

private slots:
    void rowGeometry_data();
    void rowGeometry();
    void rowSetLed();
    void blinkInterval_data();
    void blinkInterval();
    void pattern();
    void steadyAndOtherStates();
    void longPatternStep();
    void setSize();
};

void TestLeds::rowGeometry_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<double>("diameter");
    QTest::addColumn<QList<double>>("centres");

    // The numbers fit a diameter of min(0.8 * w / count, h) and centres at (i + 0.5) * w / count.
    // For 160 x 20 with 8 LEDs the cell is 20 wide, giving 16 and 10, 30, 50; for 100 x 10 with 2
    // LEDs, 40 is cut to 10.
    QTest::newRow("one LED 15 x 15") << 15.0 << 15.0 << 1 << false << 12.0 << QList<double>{7.5};
    QTest::newRow("eight LEDs 160 x 20") << 160.0 << 20.0 << 8 << true << 16.0
                                         << QList<double>{10, 30, 50, 70, 90, 110, 130, 150};
    QTest::newRow("height limits") << 100.0 << 10.0 << 2 << false << 10.0 << QList<double>{25, 75};
}

void TestLeds::rowGeometry()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, count);
    QFETCH(bool, labels);
    QFETCH(double, diameter);
    QFETCH(QList<double>, centres);

    QWidget parent;
    TGraphicsLed row(&parent, w, h, quint8(count), labels);
    QCOMPARE(row.size(), QSize(int(w), int(h)));
    QCOMPARE(row.sceneRect(), QRectF(0, 0, w, h));
    QCOMPARE(row.leds().size(), count);
    for (int i = 0; i < count; ++i) {
        const QGraphicsEllipseItem *led = row.leds().at(i);
        const QRectF r = led->mapRectToScene(led->rect());
        QCOMPARE(r.width(), diameter);
        QCOMPARE(r.center(), QPointF(centres.at(i), h / 2));
        QCOMPARE(led->brush(), parent.palette().brush(QPalette::Current, QPalette::Window));
    }
    // The fetched bool hides the helper of the same name, hence the leading colons.
    const auto texts = ::labels(row);
    QCOMPARE(texts.size(), labels ? count : 0);
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(texts.at(i)->text(), QString::number(i + 1));
        const QRectF t = texts.at(i)->sceneBoundingRect();
        QCOMPARE(t.center().x(), centres.at(i));
        QCOMPARE(t.top(), row.leds().at(i)->y());
    }
}

void TestLeds::rowSetLed()
{
    QWidget parent;
    TGraphicsLed row(&parent, 160, 20, 8, true);
    const QBrush off = row.leds().at(0)->brush();
    row.setLed(3, true);
    QCOMPARE(row.leds().at(3)->brush().color(), QColor(Qt::green));
    row.setLed(3, false);
    QCOMPARE(row.leds().at(3)->brush(), off);

    TGraphicsLed one(&parent, 15, 15, 1, false);
    one.setLed(1, true); // equal to the count: nothing
    QCOMPARE(one.leds().at(0)->brush(), off);
}

void TestLeds::blinkInterval_data()
{
    // The interval is 25 times the time, so 4 gives 100, and a time of 0 falls back to 125.
    // Cutting 0x10002 to 16 bits leaves 2, which gives 50.
    QTest::addColumn<int>("state");
    QTest::addColumn<uint>("time");
    QTest::addColumn<int>("interval");
    QTest::newRow("state 3 default") << 3 << 0u << 125;
    QTest::newRow("state 3 time 4") << 3 << 4u << 100;
    QTest::newRow("state 8 default") << 8 << 0u << 125;
    QTest::newRow("only low 16 bits of time") << 8 << 0x10002u << 50;
}

void TestLeds::blinkInterval()
{
    QFETCH(int, state);
    QFETCH(uint, time);
    QFETCH(int, interval);

    TTermLed led;
    led.setColors(On, Off, QColor(230, 230, 230));
    led.SetState(uchar(state), 0, 0, time, 0);
    QVERIFY(led.timer().isActive());
    QCOMPARE(led.timer().interval(), interval);
    QCOMPARE(led.fill(), Off);
    tick(led);
    QCOMPARE(led.fill(), On);
    tick(led);
    QCOMPARE(led.fill(), Off);
    QVERIFY(led.findChild<QTimer *>(QStringLiteral("blinkTimer")));
}

void TestLeds::pattern()
{
    TTermLed led;
    led.setColors(On, Off, QColor(230, 230, 230));
    led.SetState(1, 4, 0x5, 10, 8);
    QCOMPARE(led.timer().interval(), 250);
    QCOMPARE(led.fill(), On);
    const bool want[8] = {true, false, true, false, true, false, true, false};
    // Pattern 0x5 is read from the low bit over 4 steps: lit, dark, lit, dark. The last argument,
    // 8, counts steps and not passes, so the pattern runs twice; the ninth tick goes dark and
    // stops the timer.
    for (int i = 0; i < 8; ++i) {
        tick(led);
        QCOMPARE(led.fill(), want[i] ? On : Off);
    }
    QVERIFY(led.timer().isActive());
    tick(led);
    QCOMPARE(led.fill(), Off);
    QVERIFY(!led.timer().isActive());
}

void TestLeds::steadyAndOtherStates()
{
    TTermLed led;
    led.setColors(On, Off, QColor(230, 230, 230));
    led.SetState(1, 0, 0, 0, 0);
    QCOMPARE(led.fill(), On);
    QVERIFY(!led.timer().isActive());

    led.SetState(5, 0, 0, 3, 0); // unknown state: fill kept, timer per time
    QCOMPARE(led.fill(), On);
    QVERIFY(led.timer().isActive());
    tick(led);
    QCOMPARE(led.fill(), On);
    led.SetState(5, 0, 0, 0, 0);
    QVERIFY(!led.timer().isActive());

    led.SetState(0, 0, 0, 7, 0);
    QCOMPARE(led.fill(), Off);
    QVERIFY(!led.timer().isActive());
}

// A pattern length of 0 lets the step run through all 256 values: only the
// 16 pattern bits can be lit.
void TestLeds::longPatternStep()
{
    TTermLed led;
    led.setColors(On, Off, QColor(230, 230, 230));
    led.SetState(1, 0, 0xFFFF, 1, 0);
    QCOMPARE(led.timer().interval(), 25);
    for (int t = 1; t <= 257; ++t) {
        tick(led);
        // Tick t shows step t - 1. Steps 0 to 15 hit set bits, 16 to 255 lie beyond the pattern,
        // and tick 257 wraps to step 0. The repeat of 0 keeps the timer running.
        const bool lit = t <= 16 || t == 257;
        if (led.fill() != (lit ? On : Off))
            QFAIL(qPrintable(QStringLiteral("tick %1").arg(t)));
    }
    QVERIFY(led.timer().isActive());
}

void TestLeds::setSize()
{
    TTermLed led;
    led.setSize(12, 20);
    QCOMPARE(led.size(), QSize(12, 20));
    const auto *view = led.findChild<QGraphicsView *>();
    QVERIFY(view);
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 12, 20));
    const auto items = view->scene()->items();
    QCOMPARE(items.size(), 1);
    auto *e = qgraphicsitem_cast<QGraphicsEllipseItem *>(items.first());
    QVERIFY(e);
    // The ellipse is inset by 5 % on each side: 0.6 of 12 and 1.0 of 20. It follows the widget's
    // shape and isn't forced to a circle.
    QCOMPARE(e->rect(), QRectF(0.6, 1.0, 10.8, 18.0));
}

QTEST_MAIN(TestLeds)
#include "tst_leds.moc"
