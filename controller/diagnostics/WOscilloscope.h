#pragma once

#include <QList>
#include <QMdiSubWindow>

class QButtonGroup;
class QDial;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QLabel;
class QPushButton;
class QSpinBox;
class TFifo;
class TK526;
class TRms;
class WGraphicsView;

// A sweeping trace of a sample stream (a controller monitor channel or the
// terminal's microphone or output audio) with a graticule and an RMS readout.
class WOscilloscope : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int {
        BufSize = 4096,
        Lines = 11,
        DefaultLength = 320,
        MinLength = 10,
        MaxLength = 32767,
        RmsBlock = 320,
        RmsHistory = 10,
        WindowW = 415,
        WindowH = 385
    };
    // Sample format codes of the sources.
    enum Format : int { Int16 = 1, Int32 = 2 };

    WOscilloscope(TK526 *main, TFifo *fifo, int format, bool rdy);
    ~WOscilloscope() override;

    QGraphicsScene *scene() const { return scn; }
    WGraphicsView *graphicsView() const { return view; }
    const QList<QGraphicsLineItem *> &segments() const { return sweep; }
    const QList<QGraphicsLineItem *> &horizontalLines() const { return hLines; }
    const QList<QGraphicsLineItem *> &verticalLines() const { return vLines; }
    const QList<QGraphicsSimpleTextItem *> &horizontalLabels() const { return hLabels; }
    const QList<QGraphicsSimpleTextItem *> &verticalLabels() const { return vLabels; }
    QGraphicsSimpleTextItem *rmsItem() const { return rmsText; }
    int position() const { return pos; }

    // The form, for the tests and the look of the window.
    QSpinBox *lengthBox = nullptr;
    QLabel *valueY = nullptr;
    QLabel *valueX = nullptr;
    QDial *dialY = nullptr;
    QDial *dialX = nullptr;
    QButtonGroup *rangeY = nullptr;
    QButtonGroup *rangeX = nullptr;
    QPushButton *btnRun = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnQuit = nullptr;

signals:
    void reqClose(QString name, bool saved);
    void setRun(bool en);

public slots:
    void setData();
    void setRdy(bool en);

private slots:
    void chgLen(int v);
    void setScaleX(int v);
    void setScaleY(int v);
    void chgScaleX(int id);
    void chgScaleY(int id);
    void chgRun(bool en);
    void setRst();
    void setExit();
    void setFit();
    void setMove(int);
    void calcRms(double data);

private:
    void buildForm();
    void buildGraticule();
    void updateGraticule();
    void placeRms(const QRectF &visible);
    QRectF visibleArea() const;
    // Scales the view by sx, sy unless either is unusable (a view of no size).
    void scaleView(double sx, double sy);
    void addSample(double x);

    TFifo *fifo;
    int format;
    TRms *rms;
    double factorX = 1.0;
    double factorY = 1.0;
    quint16 pos = 0;
    QGraphicsScene *scn = nullptr;
    WGraphicsView *view = nullptr;
    QList<QGraphicsLineItem *> hLines;
    QList<QGraphicsLineItem *> vLines;
    QList<QGraphicsSimpleTextItem *> hLabels;
    QList<QGraphicsSimpleTextItem *> vLabels;
    QList<QGraphicsLineItem *> sweep;
    QGraphicsSimpleTextItem *rmsText = nullptr;
    alignas(4) quint8 buf[BufSize];
};
