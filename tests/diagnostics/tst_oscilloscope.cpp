// The oscilloscope: sweep, sample formats, length, magnification and the
// graticule, the RMS readout, and its two kinds of source through the main
// window (a simulated controller's monitor channel, the terminal's audio).
#include <QtTest>

#include <QButtonGroup>
#include <QDial>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cmath>
#include <cstring>

#include "app/TK526.h"
#include "app/TTermFile.h"
#include "controller/diagnostics/WGraphicsView.h"
#include "controller/diagnostics/WOscilloscope.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "link/TFifo.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TSimController.h"
#include "tests/support/TSimMonitor.h"
#include "tests/support/TSimUsb.h"

namespace {
// Upper limit in milliseconds for waits on the link. The QTRY macros go on as soon as their
// condition holds, so a large value costs time only when a test fails.
const int Generous = 10000;
// Tolerance for scene coordinates that come out of a calculation and need not match to the last
// bit.
const double Eps = 1e-9;

// The samples are copied as they lie in memory, in host byte order, two bytes each: 160 samples
// make a frame of 320 bytes.
QByteArray frame16(const QVector<qint16> &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.constData()), s.size() * 2);
}

QByteArray frame32(const QVector<qint32> &s)
{
    return QByteArray(reinterpret_cast<const char *>(s.constData()), s.size() * 4);
}

// 160 samples k * step + base.
QVector<qint16> ramp(int base, int step = 1, int n = 160)
{
    QVector<qint16> s(n);
    for (int k = 0; k < n; ++k)
        s[k] = qint16(base + k * step);
    return s;
}

// A full-scale 1 kHz sine at 8000 Hz, rounded to 16 bits.
QVector<qint16> sine(int n)
{
    QVector<qint16> s(n);
    // One period is 8000 / 1000 = 8 samples, so a frame of 160 holds exactly 20 periods. Equal
    // frames can therefore follow each other without a jump, and each has the same RMS, about
    // 0.7071 of full scale.
    for (int k = 0; k < n; ++k)
        s[k] = qint16(std::lround(32767 * std::sin(2 * M_PI * 1000 * k / 8000.0)));
    return s;
}

// Number of digits after the point: "0.50" gives 4 - 1 - 1 = 2, and a text without a point gives
// 0.
int decimalsOf(const QString &t)
{
    const int dot = t.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : t.size() - dot - 1;
}

// A shown oscilloscope on its own FIFO.
struct Scope
{
    // The window gets the address of the FIFO, so the FIFO must exist first. Members are
    // initialised in the order of their declaration, which is why fifo has to stay declared above
    // w.
    explicit Scope(int format = WOscilloscope::Int16, bool rdy = true)
        : fifo(16384), w(new WOscilloscope(nullptr, &fifo, format, rdy))
    {
        w->show();
        exposed = QTest::qWaitForWindowExposed(w);
    }
    // The body of the destructor runs before the members go, so the window is gone before its
    // FIFO. The window also deletes itself on close; a test that closes it here and lets events
    // run would have it deleted twice.
    ~Scope() { delete w; }

    void start() { w->btnRun->click(); }
    // The samples are drawn within Put, so the tests look at the segments right after this call
    // without running the event loop. The length is passed in 16 bits, which limits a frame to
    // 65535 bytes.
    void feed(const QByteArray &r) { fifo.Put(r.constData(), quint16(r.size())); }

    TFifo fifo;
    WOscilloscope *w;
    // Kept for the tests whose checks depend on the real window size; they verify it first.
    bool exposed = false;
};

// The part of the scene in view, in scene units: the viewport's pixel rectangle mapped back
// through the present scale and scroll position.
QRectF visible(const WOscilloscope &w)
{
    const WGraphicsView *v = w.graphicsView();
    return v->mapToScene(v->viewport()->rect()).boundingRect();
}

TDevFile image(bool nt)
{
    TDevFile img;
    devFileClear(img);
    // The header is written straight into the image's own bytes at the identification offset, so
    // the returned copy carries it and counts as an LT or NT image.
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
    return img;
}
}

// The tests fall into two groups. Most build a Scope, feed frames by hand and compare the scene
// items with numbers worked out here, so they need neither a link nor a main window. The last
// three open the window by its number in the main window of the fixture, where w is that main
// window, and follow the run button through to the FIFO and, with a simulated controller, to the
// monitor channel. Each of those begins with resetState() and openWindow() and ends with
// closeWindow().
class TestOscilloscope : public QObject, TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void form();
    void sceneItems();
    void sweep();
    void format32_data();
    void format32();
    void lengthWhileRunning();
    void scaling_data();
    void scaling();
    void fitSpansTheView();
    void levelsOfTheScene();
    void scrolling();
    void rms();
    void stoppedDropsAndKeeps();
    void monitorThroughTheMainWindow();
    void monitorWithoutLink();
    void terminalWindows();
};

void TestOscilloscope::form()
{
    Scope s;
    QVERIFY(s.exposed);
    WOscilloscope *w = s.w;
    QCOMPARE(w->size(), QSize(415, 385));
    QCOMPARE(w->minimumSize(), QSize(415, 385));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->lengthBox->minimum(), 10);
    QCOMPARE(w->lengthBox->maximum(), 32767);
    QCOMPARE(w->lengthBox->value(), 320);
    QCOMPARE(w->lengthBox->size(), QSize(75, 20));
    for (QDial *d : {w->dialX, w->dialY}) {
        QCOMPARE(d->minimum(), 1);
        QCOMPARE(d->maximum(), 100);
        QCOMPARE(d->pageStep(), 10);
        QVERIFY(d->notchesVisible());
        QCOMPARE(d->size(), QSize(60, 60));
    }
    // The ids in the button groups are the factors themselves, 1, 10 and 100; scaling() relies on
    // this when it picks a button by its range.
    QCOMPARE(w->rangeY->id(w->rangeY->checkedButton()), 1);
    QCOMPARE(w->rangeY->button(100)->text(), QStringLiteral("x100"));
    QCOMPARE(w->rangeX->buttons().size(), 2);
    QCOMPARE(w->rangeX->button(10)->text(), QStringLiteral("x10"));
    // The captions are looked up by their text among all labels of the window, so their place in
    // the layout does not matter.
    QStringList captions;
    for (QLabel *l : w->findChildren<QLabel *>())
        captions << l->text();
    QVERIFY(captions.contains(QStringLiteral("Кол-во отсчетов:")));
    QVERIFY(captions.contains(QStringLiteral("Масштаб Y=1x")));
    QVERIFY(captions.contains(QString::fromUtf8("Масштаб \xD0\xA5=1x")));   // Cyrillic Х
    QCOMPARE(w->valueX->text(), QStringLiteral("1"));
    QCOMPARE(w->btnRun->text(), QStringLiteral("Старт"));
    QCOMPARE(w->btnReset->text(), QStringLiteral("Сброс"));
    QCOMPARE(w->btnQuit->text(), QStringLiteral("Закрыть"));
    QCOMPARE(w->btnQuit->size(), QSize(75, 23));
    QCOMPARE(w->graphicsView()->backgroundBrush().color(), QColor(152, 240, 168));
    QCOMPARE(w->graphicsView()->dragMode(), QGraphicsView::RubberBandDrag);
    QCOMPARE(w->scene()->itemIndexMethod(), QGraphicsScene::NoIndex);
}

void TestOscilloscope::sceneItems()
{
    Scope s;
    WOscilloscope *w = s.w;
    QCOMPARE(w->scene()->sceneRect(), QRectF(0, 0, 320, 2));
    // The view's rectangle is 0.99 of the scene's in both directions: 320 * 0.99 = 316.8 and 2 *
    // 0.99 = 1.98.
    QCOMPARE(w->graphicsView()->sceneRect(), QRectF(0, 0, 316.8, 1.98));
    QCOMPARE(w->horizontalLines().size(), 11);
    QCOMPARE(w->verticalLines().size(), 11);
    QCOMPARE(w->horizontalLabels().size(), 10);
    QCOMPARE(w->verticalLabels().size(), 11);
    // 22 lines, 21 labels and the RMS text make 44 fixed items; later tests add the number of
    // segments to this 44.
    QCOMPARE(w->scene()->items().size(), 22 + 21 + 1);
    for (QGraphicsLineItem *l : w->horizontalLines() + w->verticalLines()) {
        // The stacking order is lines at -1000, labels at -999, the RMS text at -998 and the curve
        // at 0, so the curve is painted over everything else.
        QCOMPARE(l->zValue(), -1000.0);
        // A cosmetic pen keeps its width in pixels; with an ordinary one the strong and unequal
        // scaling of the two axes would distort the lines.
        QVERIFY(l->pen().isCosmetic());
        QCOMPARE(l->pen().color(), QColor(Qt::darkGray));
    }
    for (QGraphicsSimpleTextItem *t : w->horizontalLabels() + w->verticalLabels()) {
        QCOMPARE(t->zValue(), -999.0);
        QVERIFY(t->flags() & QGraphicsItem::ItemIgnoresTransformations);
    }
    QGraphicsSimpleTextItem *r = w->rmsItem();
    QCOMPARE(r->text(), QStringLiteral("RMS=------ mB"));
    QCOMPARE(r->zValue(), -998.0);
    QCOMPARE(r->brush().color(), QColor(Qt::magenta));
    QVERIFY(r->font().bold());
}

void TestOscilloscope::sweep()
{
    Scope s;
    s.start();
    // Two frames of 160 samples fill the default length of 320 exactly. The position then stays at
    // 320; the return to 0 comes with the next sample.
    s.feed(frame16(ramp(0, 100)));
    s.feed(frame16(ramp(-16000, 100)));
    // The list of pointers is kept so that the third frame can be shown to reuse these very items.
    const QList<QGraphicsLineItem *> first = s.w->segments();
    QCOMPARE(first.size(), 320);
    QCOMPARE(s.w->position(), 320);
    // Segment p runs from the end of p - 1 to (p, 1 - x); 0 is a point.
    QCOMPARE(first[0]->line(), QLineF(0, 1, 0, 1));
    for (int p = 1; p < 320; ++p) {
        // The expected sample at p: the first frame ends with 15900 at 159, the second starts with
        // -16000 at 160.
        const int sample = p < 160 ? 100 * p : -16000 + 100 * (p - 160);
        QCOMPARE(first[p]->line().p1(), first[p - 1]->line().p2());
        // Scene y grows downwards, so full scale lies at 0, silence at 1 and negative full scale
        // at 2.
        QCOMPARE(first[p]->line().p2(), QPointF(p, 1 - sample / 32767.0));
        QCOMPARE(first[p]->zValue(), 0.0);
        QVERIFY(first[p]->pen().isCosmetic());
        QCOMPARE(first[p]->pen().color(), QColor(Qt::red));
    }
    // The third frame starts again at 0 and moves the same items.
    QVector<qint16> third = ramp(500);
    // The scale divides by 32767, so the lowest 16-bit value falls slightly outside: 1 + 32768 /
    // 32767 is about 2.00003.
    third[1] = -32768;
    s.feed(frame16(third));
    QCOMPARE(s.w->segments(), first);
    QCOMPARE(s.w->position(), 160);
    QCOMPARE(first[0]->line(), QLineF(0, 1 - 500 / 32767.0, 0, 1 - 500 / 32767.0));
    QVERIFY(first[1]->line().p2().y() > 2.0);   // just below the bottom edge
    QVERIFY(first[1]->line().p2().y() < 2.0001);
    // The third frame has reached position 160 only, so position 200 still shows sample 40 of the
    // second frame, -12000, at about 1.366.
    QCOMPARE(first[200]->line().p2().y(), 1 - (-16000 + 100 * 40) / 32767.0);   // from the second sweep
    QCOMPARE(s.w->scene()->items().size(), 44 + 320);
}

void TestOscilloscope::format32_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("samples");
    // Only whole samples of four bytes are drawn: 6 bytes give one, 1020 give 255, and 3 bytes
    // give none.
    QTest::newRow("6 bytes") << 6 << 1;
    QTest::newRow("1020 bytes") << 1020 << 255;
    QTest::newRow("7 bytes") << 7 << 1;
    QTest::newRow("3 bytes") << 3 << 0;
}

void TestOscilloscope::format32()
{
    QFETCH(int, bytes);
    QFETCH(int, samples);
    Scope s(WOscilloscope::Int32);
    s.start();
    QVector<qint32> v(256, 0);
    v[0] = 1073741824;   // half scale
    v[1] = -2147483647;
    // 256 samples are prepared and the frame is cut to the row's length, in some rows in the
    // middle of a sample.
    s.feed(frame32(v).left(bytes));
    QCOMPARE(s.w->segments().size(), samples);
    // Half of full scale lies at about 0.5. The divisor is 2147483647, so the result is not
    // exactly one half and is compared with a tolerance.
    if (samples >= 1)
        QVERIFY(std::abs(s.w->segments()[0]->line().p2().y() - (1 - 1073741824 / 2147483647.0)) < Eps);
    // The second sample is exactly minus the divisor, so it lands on 2.0 without rounding; only
    // the row with 1020 bytes gets this far.
    if (samples >= 2)
        QCOMPARE(s.w->segments()[1]->line().p2().y(), 2.0);
}

void TestOscilloscope::lengthWhileRunning()
{
    Scope s;
    s.start();
    s.feed(frame16(ramp(0)));
    QCOMPARE(s.w->segments().size(), 160);
    // A new length starts the sweep afresh even while running: the segments leave the scene, the
    // 44 fixed items stay, and both rectangles follow the length.
    s.w->lengthBox->setValue(100);
    QVERIFY(s.w->segments().isEmpty());
    QCOMPARE(s.w->scene()->items().size(), 44);
    QCOMPARE(s.w->scene()->sceneRect(), QRectF(0, 0, 100, 2));
    QCOMPARE(s.w->graphicsView()->sceneRect(), QRectF(0, 0, 99, 1.98));
    // A single sample shows that the new sweep starts at position 0 and, having no predecessor, is
    // drawn as a point.
    s.feed(frame16(ramp(7, 0, 1)));
    QCOMPARE(s.w->segments().size(), 1);
    QCOMPARE(s.w->segments()[0]->line(), QLineF(0, 1 - 7 / 32767.0, 0, 1 - 7 / 32767.0));
    // One frame more than the length: the sweep wraps at 100.
    s.feed(frame16(ramp(0)));
    QCOMPARE(s.w->segments().size(), 100);
    // One sample was there and 160 came: 161 - 100 = 61. Positions 61 to 99 still show the samples
    // before the wrap.
    QCOMPARE(s.w->position(), 61);
}

void TestOscilloscope::scaling_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("dial");
    QTest::addColumn<QString>("value");
    // More magnification needs more digits to tell neighbouring labels apart: 2 at 9x, 3 at 50x, 5
    // at 1000x. The X row leaves the vertical axis at 1x and so expects 2.
    QTest::addColumn<int>("decimals");   // of the vertical-axis labels

    QTest::newRow("Y x10 at 5") << true << 10 << 5 << "50" << 3;
    QTest::newRow("Y x100 at 10") << true << 100 << 10 << "1000" << 5;
    QTest::newRow("Y x1 at 9") << true << 1 << 9 << "9" << 2;
    QTest::newRow("X x10 at 25") << false << 10 << 25 << "250" << 2;
}

void TestOscilloscope::scaling()
{
    QFETCH(bool, vertical);
    QFETCH(int, range);
    QFETCH(int, dial);
    QFETCH(QString, value);
    QFETCH(int, decimals);
    Scope s;
    // The magnification is the button's factor times the dial, so x10 with the dial at 5 shows
    // "50". The other axis must stay at 1.
    QButtonGroup *group = vertical ? s.w->rangeY : s.w->rangeX;
    group->button(range)->click();
    (vertical ? s.w->dialY : s.w->dialX)->setValue(dial);
    QCOMPARE((vertical ? s.w->valueY : s.w->valueX)->text(), value);
    QCOMPARE((vertical ? s.w->valueX : s.w->valueY)->text(), QStringLiteral("1"));
    for (QGraphicsSimpleTextItem *t : s.w->verticalLabels())
        QCOMPARE(decimalsOf(t->text()), decimals);
    // The visible part is one m-th of the scene along the axis.
    const QRectF v = visible(*s.w);
    // At 50x the view should show 2 / 50 = 0.04 of the height, at 250x 320 / 250 = 1.28 samples of
    // the width; both may be off by one per cent.
    const double m = range * dial;
    if (vertical)
        QVERIFY(std::abs(v.height() - 2 / m) < 0.02 / m);
    else
        QVERIFY(std::abs(v.width() - 320 / m) < 3.2 / m);
    // The horizontal-axis labels show whole sample positions.
    for (QGraphicsSimpleTextItem *t : s.w->horizontalLabels())
        QCOMPARE(decimalsOf(t->text()), 0);
}

void TestOscilloscope::fitSpansTheView()
{
    Scope s;
    s.w->dialX->setValue(4);
    s.w->resize(600, 500);
    // Lets the pending resize take effect before the view is measured.
    QCoreApplication::processEvents();
    const QRectF v = visible(*s.w);
    // 320 / 4 = 80 samples remain in view although the window has grown, so a resize fits the
    // scene anew and applies the magnification again.
    QVERIFY(std::abs(v.width() - 80) < 0.8);   // magnification 4 kept
    const QList<QGraphicsLineItem *> h = s.w->horizontalLines();
    const QList<QGraphicsLineItem *> vl = s.w->verticalLines();
    // The outermost lines lie on the edges of the visible part, the first ones at the top and
    // left, the last ones at the bottom and right.
    QCOMPARE(h.first()->line(), QLineF(v.left(), v.top(), v.right(), v.top()));
    QVERIFY(std::abs(h.last()->line().y1() - v.bottom()) < Eps);
    QVERIFY(std::abs(vl.last()->line().x1() - v.right()) < Eps);
    QCOMPARE(vl.first()->line(), QLineF(v.left(), v.top(), v.left(), v.bottom()));
    QCOMPARE(s.w->verticalLabels().first()->pos(), v.topLeft());
    QCOMPARE(s.w->horizontalLabels().last()->text(), QString::number(qRound(v.right())));
    // The RMS text: right edge at 0.9 of the width, top at 0.01 of the height.
    QGraphicsSimpleTextItem *r = s.w->rmsItem();
    // The text ignores the view's scaling, so its bounding rectangle is in pixels; dividing by the
    // horizontal scale gives its width in scene units.
    const double width = r->boundingRect().width() / s.w->graphicsView()->transform().m11();
    QVERIFY(std::abs(r->pos().x() + width - (v.left() + 0.9 * v.width())) < 1e-6);
    QVERIFY(std::abs(r->pos().y() - (v.top() + 0.01 * v.height())) < 1e-9);
}

void TestOscilloscope::levelsOfTheScene()
{
    Scope s;
    // The exact levels below depend on the final size of the viewport, so the window must really
    // be on screen.
    QVERIFY(s.exposed);
    const QList<QGraphicsSimpleTextItem *> labels = s.w->verticalLabels();
    // The whole scene in view: top, middle and bottom lines at +1, 0 and -1.
    QCOMPARE(labels.at(0)->text(), QStringLiteral("1.00"));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("0.00"));
    QCOMPARE(labels.at(10)->text(), QStringLiteral("-1.00"));
    const QRectF whole = visible(*s.w);
    QVERIFY(std::abs(whole.top()) < 1e-9 && std::abs(whole.bottom() - 2) < 1e-9);
    // Zoomed in twice about the middle: the levels of the part in view.
    s.w->dialY->setValue(2);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("0.50"));
    QCOMPARE(labels.at(5)->text(), QStringLiteral("0.00"));
    QCOMPARE(labels.at(10)->text(), QStringLiteral("-0.50"));
}

void TestOscilloscope::scrolling()
{
    Scope s;
    s.w->dialX->setValue(5);
    QScrollBar *bar = s.w->graphicsView()->horizontalScrollBar();
    // Without magnification there might be nothing to scroll, and the checks below would say
    // nothing.
    QVERIFY(bar->maximum() > bar->minimum());
    const QPointF before = s.w->verticalLabels().first()->pos();
    // Wheel, arrows and page area move the view but not the graticule.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // One wheel notch downwards, sent directly to the scroll bar.
    QWheelEvent wheel(QPointF(10, 10), s.w->graphicsView()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &wheel);
    // The first check proves that the view has moved; without it the unchanged label position
    // would mean nothing.
    QVERIFY(visible(*s.w).left() > before.x());
    QCOMPARE(s.w->verticalLabels().first()->pos(), before);
    // A slider drag lays the graticule over the visible part.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    QCoreApplication::processEvents();   // laid once the view has scrolled
    const QRectF v = visible(*s.w);
    QCOMPARE(s.w->verticalLabels().first()->pos(), v.topLeft());
    QCOMPARE(s.w->horizontalLines().first()->line().x1(), v.left());
}

void TestOscilloscope::rms()
{
    Scope s;
    s.start();
    const QVector<qint16> wave = sine(160);
    for (int f = 0; f < 19; ++f)
        s.feed(frame16(wave));
    // Two frames close a block, and the readout is the mean of the RMS of the last ten blocks,
    // with missing ones counted as 0. The 19 frames hold nine full blocks: 9 * 707.11 / 10 =
    // 636.40. The twentieth frame closes the tenth.
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=636.40 mB"));   // nine blocks of ten
    s.feed(frame16(wave));
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=707.11 mB"));
    // Reset clears the curve and the RMS history but leaves the old text standing, as the next
    // check shows.
    s.w->btnReset->click();
    QVERIFY(s.w->segments().isEmpty());
    for (int f = 0; f < 1; ++f)
        s.feed(frame16(wave));
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=707.11 mB"));   // until the next full block
    s.feed(frame16(wave));
    // The first block after the reset stands against nine empty ones: 707.11 / 10 = 70.71.
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=70.71 mB"));
}

void TestOscilloscope::stoppedDropsAndKeeps()
{
    Scope s;
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=------ mB"));
    // The FIFO is started behind the window's back. The window must still take the data out and
    // drop them, or the FIFO would fill up.
    s.fifo.Run(true);   // the FIFO runs, "Старт" is released
    s.feed(frame16(sine(160)));
    QVERIFY(s.w->segments().isEmpty());
    QCOMPARE(s.fifo.usedWords(), 0u);
    QSignalSpy run(s.w, &WOscilloscope::setRun);
    s.start();
    QCOMPARE(s.w->btnRun->text(), QStringLiteral("Стоп"));
    // Taking the signal off the spy leaves it empty, so the size of 1 checked after the stop
    // counts that one signal alone.
    QCOMPARE(run.takeFirst().at(0).toBool(), true);
    s.feed(frame16(sine(160)));
    s.w->btnRun->click();
    QCOMPARE(s.w->btnRun->text(), QStringLiteral("Старт"));
    QCOMPARE(run.size(), 1);
    QCOMPARE(run.takeFirst().at(0).toBool(), false);
    QVERIFY(!s.fifo.IsRun());
    // Sweep and RMS history survive the stop: the second half of the block
    // closes it with the half before the stop.
    QCOMPARE(s.w->segments().size(), 160);
    // The sweep continues at 160 and ends with 320 segments. Had the stop cleared the history,
    // this frame would close no block and the readout would still show dashes.
    s.start();
    s.feed(frame16(sine(160)));
    QCOMPARE(s.w->segments().size(), 320);
    QCOMPARE(s.w->rmsItem()->text(), QStringLiteral("RMS=70.71 mB"));
}

void TestOscilloscope::monitorThroughTheMainWindow()
{
    resetState();
    openWindow();
    {
        // The controller and its monitor live in this inner block only, so the link thread has to
        // be finished before the block ends.
        TSimController ctl(TSimController::Personality::Lt);
        TSimMonitor monitor(ctl);
        monitor.setStreaming(true);
        TSimUsb::bus().plug(&ctl);
        linkIdle();
        // The link gets a pause function that does nothing, so the test does not sit through its
        // delays.
        w->link()->setPause([](int) {});
        // The image has to be of the same edition as the simulated controller, LT here.
        const TDevFile img = image(false);
        w->adoptDevImage(reinterpret_cast<const quint8 *>(&img));
        w->link()->reqLink();
        QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), Generous);
        // Number 0x1902 is kind 0, id 0x19 = 25 and index 2, the third monitor window. The map
        // leads from title to number, so key() searches backwards and gives an empty title when
        // the number is not in it.
        const QString title = w->windowMap().key(0x1902);
        QVERIFY(!title.isEmpty());
        w->winOpen(0x1902);
        auto *scope = qobject_cast<WOscilloscope *>(w->findWindow(title));
        QVERIFY(scope);
        QVERIFY(scope->btnRun->isEnabled());
        scope->btnRun->click();
        // The start travels over the link to the controller, so its effect has to be waited for;
        // the segments in the next check come back the same way.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.events().contains(QStringLiteral("on 2")), Generous);
        QTRY_VERIFY_WITH_TIMEOUT(scope->segments().size() >= 16, Generous);
        // A link-up report leaves it running.
        w->winOpen(0x1500);
        QTRY_VERIFY_WITH_TIMEOUT(w->findWindow(w->windowMap().key(0x1500)), Generous);
        QCoreApplication::processEvents();
        QVERIFY(scope->btnRun->isChecked());
        // Stop, start, then "Закрыть": each ends with (11, 0, 2).
        scope->btnRun->click();
        QTRY_VERIFY_WITH_TIMEOUT(monitor.events().contains(QStringLiteral("off 2")), Generous);
        QCOMPARE(monitor.channels(), quint16(0));
        scope->btnRun->click();
        // The channels form a bit mask: channel 2 shows as 4, and further down channel 0 as 1 and
        // channel 1 as 2.
        QTRY_COMPARE_WITH_TIMEOUT(monitor.channels(), quint16(4), Generous);
        // The window deletes itself on close, so the pointer scope dangles afterwards; the guarded
        // pointer turns null and shows that the window is gone.
        QPointer<WOscilloscope> guard(scope);
        scope->btnQuit->click();
        QTRY_VERIFY(guard.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(monitor.channels(), quint16(0), Generous);
        QVERIFY(!w->devFifos().fifo(2)->IsRun());
        // The window menu closes another one the same way.
        w->winOpen(0x1900);
        scope = qobject_cast<WOscilloscope *>(w->findWindow(w->windowMap().key(0x1900)));
        QVERIFY(scope);
        QTRY_VERIFY(scope->btnRun->isEnabled());
        scope->btnRun->click();
        QTRY_COMPARE_WITH_TIMEOUT(monitor.channels(), quint16(1), Generous);
        guard = scope;
        // No stop comes before the close, so closing alone has to switch the channel off.
        scope->close();
        QTRY_VERIFY(guard.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(monitor.channels(), quint16(0), Generous);
        // Link loss stops the window and its FIFO.
        w->winOpen(0x1901);
        scope = qobject_cast<WOscilloscope *>(w->findWindow(w->windowMap().key(0x1901)));
        QVERIFY(scope);
        QTRY_VERIFY(scope->btnRun->isEnabled());
        scope->btnRun->click();
        QTRY_COMPARE_WITH_TIMEOUT(monitor.channels(), quint16(2), Generous);
        // The controller leaves: the link goes down and stays down.
        monitor.setStreaming(false);
        TSimUsb::bus().unplug(&ctl);
        QTRY_VERIFY_WITH_TIMEOUT(!w->linkUp(), Generous);
        // The window learns of the loss through the event loop, so the button is waited for. It
        // must be released as well as disabled, or the window would still count as running.
        QTRY_VERIFY(!scope->btnRun->isChecked());
        QVERIFY(!scope->btnRun->isEnabled());
        QVERIFY(!w->devFifos().fifo(1)->IsRun());
        ctl.release();
        // The thread is told to stop and then waited for, so that it no longer uses the controller
        // when ctl and monitor go out of scope.
        w->link()->stop();
        w->link()->wait();
        TSimUsb::bus().unplug(&ctl);
    }
    QCOMPARE(closeWindow(), QStringList());
}

void TestOscilloscope::monitorWithoutLink()
{
    resetState();
    openWindow();
    const TDevFile img = image(true);
    w->adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    // The fourth monitor window opens from the image alone, but its data can come only from a
    // controller, so without a link the run button stays disabled.
    w->winOpen(0x1903);
    auto *scope = qobject_cast<WOscilloscope *>(w->findWindow(w->windowMap().key(0x1903)));
    QVERIFY(scope);
    QVERIFY(!scope->btnRun->isEnabled());
    QCOMPARE(closeWindow(), QStringList());
}

void TestOscilloscope::terminalWindows()
{
    resetState();
    openWindow();
    TTermFile t;
    std::memset(&t, 0, sizeof t);
    w->adoptTermImage(reinterpret_cast<const quint8 *>(&t));
    // Kind 1, id 26 with its single index, and id 27 with its first and its last index.
    for (int num : {0x1001A00, 0x1001B00, 0x1001B07}) {
        const QString title = w->windowMap().key(num);
        QVERIFY2(!title.isEmpty(), qPrintable(QString::number(num, 16)));
        w->winOpen(num);
        auto *scope = qobject_cast<WOscilloscope *>(w->findWindow(title));
        QVERIFY(scope);
        QVERIFY(scope->btnRun->isEnabled());
        QCoreApplication::processEvents();   // the link's state report
        // The terminal's audio does not depend on the controller, so the report of a missing link
        // must not disable the button, unlike in the monitor windows.
        QVERIFY(scope->btnRun->isEnabled());
        scope->btnRun->click();
        // Id 26 uses FIFO 0 and id 27 the ones after it: index 0 goes to 1 and index 7 to 8.
        const int slot = num == 0x1001A00 ? 0 : 1 + (num & 0xFF);
        TFifo *fifo = w->termFifos().fifo(slot);
        QVERIFY(fifo->IsRun());
        const QByteArray f = frame16(sine(160));
        QVERIFY(fifo->Put(f.constData(), quint16(f.size())));
        QCOMPARE(scope->segments().size(), 160);   // drawn inside the put
        QPointer<WOscilloscope> guard(scope);
        scope->btnQuit->click();
        QTRY_VERIFY(guard.isNull());
        // Closing the window must also stop the FIFO, which belongs to the main window and
        // outlives it.
        QVERIFY(!fifo->IsRun());
    }
    QCOMPARE(closeWindow(), QStringList());
}

// The tests show real widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(TestOscilloscope)
#include "tst_oscilloscope.moc"
