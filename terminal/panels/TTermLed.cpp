/*
 * Draws one lamp as an ellipse in a small graphics view and changes its fill by timer. SetState
 * stores a new state and restarts or stops the timer; each tick runs Tmr, which plays a bit
 * pattern, alternates the two colours or switches off, depending on that state.
 */
#include "terminal/panels/TTermLed.h"

#include <QPen>
#include <QVBoxLayout>
#include <cmath>

TTermLed::TTermLed()
{
    ellipse.setPen(QPen(Qt::black, 0.4));
    ellipse.setBrush(offColour);
    scene.addItem(&ellipse);

    view.setScene(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setRenderHint(QPainter::Antialiasing);
    view.setBackgroundBrush(QColor(230, 230, 230));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setAlignment(Qt::AlignCenter);
    box->addWidget(&view);

    blink.setObjectName(QStringLiteral("blinkTimer"));
    blink.setParent(this);
    connect(&blink, &QTimer::timeout, this, &TTermLed::Tmr);

    const QSize hint = view.sizeHint();
    setSize(hint.width(), hint.height());
}

void TTermLed::setSize(double w, double h)
{
    view.setSceneRect(0, 0, w, h);
    scene.setSceneRect(0, 0, w, h);
    setFixedSize(int(std::lround(w)), int(std::lround(h)));
    // A margin of 5 percent on each side: 20 by 12 gives an ellipse of 18 by 10.8 at 1, 0.6.
    ellipse.setRect(0.05 * w, 0.05 * h, 0.9 * w, 0.9 * h);
}

void TTermLed::setColors(QColor on, QColor off, QColor back)
{
    onColour = on;
    offColour = off;
    view.setBackgroundBrush(back);
    ellipse.setBrush(offColour);
}

void TTermLed::start()
{
    // A time of 0 means no ticks, so the fill stays as set; 5 gives one every 125 ms.
    if (time)
        blink.start(TickMs * time);
    else
        blink.stop();
}

void TTermLed::SetState(uchar state, uchar n, ushort b, uint t, uchar r)
{
    st = state;
    num = n;
    bits = b;
    time = quint16(t);
    rep = r;
    step = 0;
    switch (st) {
    case 0:
        ellipse.setBrush(offColour);
        time = 0;
        blink.stop();
        break;
    case 1:
        ellipse.setBrush(onColour);
        start();
        break;
    case 3:
    case 8:
        if (time == 0)
            time = BlinkDefaultTicks;
        start();
        break;
    default:
        start();
        break;
    }
}

void TTermLed::Tmr()
{
    switch (st) {
    case 0:
        blink.stop();
        ellipse.setBrush(offColour);
        break;
    case 1: {
        // The radio may give a pattern length of 0 or above 16: the step then
        // runs past the pattern, which is dark there.
        const bool lit = step < PatternBits && (bits >> step) & 1u;
        // Bit 0 comes first: bits 5 with num 4 gives lit, dark, lit, dark, then again from the
        // start.
        ellipse.setBrush(lit ? onColour : offColour);
        ++step;
        if (step == num)
            step = 0;
        // rep counts ticks, not passes of the pattern, and 0 repeats without end. After the last
        // one the fill stays for one more period, until the next tick finds state 0 and switches
        // off.
        if (rep != 0 && --rep == 0)
            st = 0;
        break;
    }
    case 3:
    case 8:
        ellipse.setBrush(ellipse.brush().color() == onColour ? offColour : onColour);
        break;
    default:
        break;
    }
}
