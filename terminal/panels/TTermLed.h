#pragma once

#include <QColor>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>
#include <QWidget>

// One LED of a radio panel: two colours and the blink patterns the radio's
// indicator messages ask for, stepped by a timer of 25 ms units.
class TTermLed : public QWidget
{
    Q_OBJECT
public:
    enum : int { TickMs = 25, BlinkDefaultTicks = 5, PatternBits = 16 };

    TTermLed();

    void setSize(double w, double h);
    void setColors(QColor on, QColor off, QColor back);

    QColor fill() const { return ellipse.brush().color(); }
    quint8 state() const { return st; }
    const QTimer &timer() const { return blink; }

public slots:
    // state 0 off, 1 on (or the pattern bits when time is set), 3 and 8
    // blink; other states keep the fill. Only the low 16 bits of time count.
    void SetState(uchar state, uchar num, ushort bits, uint time, uchar rep);

private slots:
    void Tmr();

private:
    void start();

    QGraphicsView view;
    QGraphicsScene scene;
    QGraphicsEllipseItem ellipse;
    QColor onColour{Qt::red};
    QColor offColour{Qt::gray};
    quint8 st = 0;
    quint8 num = 0;
    quint16 bits = 0;
    quint16 time = 0;
    quint8 rep = 0;
    QTimer blink;
    quint8 step = 0;
};
