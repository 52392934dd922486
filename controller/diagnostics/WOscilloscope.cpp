/*
 * Draws a stream of 16- or 32-bit samples as a trace that sweeps from left to right and starts
 * over, on a grid that follows the visible part of the scene. FIFO data arrives in setData, which
 * scales each sample to about -1..1 for addSample; that feeds the RMS calculator, whose result
 * returns through calcRms, and the trace. One scene unit of x is one sample, and a level s lies at
 * y = 1 - s. Dials, range buttons, length and resizes change the view's scale, then update the
 * grid from the visible area. Data drained while the run button is up is discarded.
 */
#include "controller/diagnostics/WOscilloscope.h"

#include <QButtonGroup>
#include <QDial>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "controller/diagnostics/WGraphicsView.h"
#include "link/TFifo.h"
#include "terminal/engine/TRms.h"
#include "ui/TDialogParts.h"

namespace {
const double SceneHeight = 2.0;
const double ViewShare = 0.99;      // the view's scene rectangle: 0.99 L x 1.98
const double FullScale16 = 32767.0;
const double FullScale32 = 2147483647.0;
const QColor Background(152, 240, 168);
const int FormSpacing = 5;
const int ColumnMinWidth = 60;
const int ControlRowHeight = 20;
const int EmptyRowHeight = 7;
const int DialSize = 60;
const double DialNotchTarget = 1.5;
const int DialPageStep = 10;
const int DialMax = 100;
const int SpinW = 75;
const int SpinH = 20;
const int RowRun = 15;
const int RowReset = 17;
const int RowQuit = 19;
const int Rows = 20;
const double RmsRight = 0.9;
const double RmsTop = 0.01;
const QString RmsIdle = QStringLiteral("RMS=------ mB");

// Decimals of the vertical-axis labels: digits of the magnification + 1
// (2 at 1-9, 3 at 10-99, ...), counted on the integer so that 1000 is 4 digits.
int axisDecimals(int magnification)
{
    int digits = 1;
    for (int m = magnification; m >= 10; m /= 10)
        ++digits;
    return digits + 1;
}

QString sixDigits(double v) { return QString::number(v, 'g', 6); }

// A level with d decimals; a value that rounds to zero reads 0, not -0.
QString levelText(double v, int d)
{
    const double scale = std::pow(10.0, d);
    const double r = std::round(v * scale) / scale;
    return QString::number(r == 0 ? 0.0 : r, 'f', d);
}

// One pixel whatever the scale. Width 0, not 1: a line item of a wider pen
// strokes its outline for every bounding-rectangle query.
QPen cosmeticPen(Qt::GlobalColor c)
{
    QPen pen(c);
    pen.setWidth(0);
    pen.setCosmetic(true);
    return pen;
}
}

WOscilloscope::WOscilloscope(TK526 *, TFifo *fifo, int format, bool rdy)
    : QMdiSubWindow(nullptr), fifo(fifo), format(format), rms(new TRms(RmsBlock, RmsHistory))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(WindowW, WindowH);
    resize(WindowW, WindowH);
    setWindowIcon(QIcon(QStringLiteral(":/images/channel.png")));
    buildForm();
    scn->setSceneRect(0, 0, DefaultLength, SceneHeight);
    // At magnification 1 the visible area is the whole scene and so larger than this rectangle
    // (316.8 x 1.98 for 320 samples), which leaves nothing to scroll.
    view->setSceneRect(0, 0, ViewShare * DefaultLength, ViewShare * SceneHeight);
    buildGraticule();
    rms->SetSize(RmsBlock, RmsHistory);
    connect(rms, &TRms::Calc, this, &WOscilloscope::calcRms);
    // Done before setRun is connected to the FIFO: the stop that a window not ready emits here
    // does not reach it.
    setRdy(rdy);
    connect(fifo, &TFifo::Data, this, &WOscilloscope::setData);
    connect(this, &WOscilloscope::setRun, fifo, &TFifo::Run);
    setRst();
}

WOscilloscope::~WOscilloscope()
{
    // A controller monitor channel is switched off with its FIFO.
    emit setRun(false);
    // The stop above has to go out before these disconnects. The FIFO is still used here, so it
    // must outlive the window.
    disconnect(fifo, nullptr, this, nullptr);
    disconnect(this, &WOscilloscope::reqClose, nullptr, nullptr);
    disconnect(this, &WOscilloscope::setRun, nullptr, nullptr);
    delete rms;
}

void WOscilloscope::buildForm()
{
    auto *body = new QWidget(this);
    auto *h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(FormSpacing);
    view = new WGraphicsView(this);
    scn = new QGraphicsScene(this);
    // Segments move with every sample; without an index no search tree has to be kept up to date
    // for them.
    scn->setItemIndexMethod(QGraphicsScene::NoIndex);
    view->setScene(scn);
    view->setBackgroundBrush(QBrush(Background, Qt::SolidPattern));
    // The view's scene rectangle is a little smaller than the scene: aligned
    // to the top left, not centred, a view of the whole scene starts at the
    // scene's origin, so the graticule reads the scene's own levels.
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every item sets its own pen or brush: no painter state saved per item.
    view->setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    h->addWidget(view, 1);

    auto *column = new QVBoxLayout;
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, ColumnMinWidth);
    for (int r = 0; r < Rows; ++r)
        grid->setRowMinimumHeight(r, EmptyRowHeight);
    // A control in column 0 raises the rows it spans from the empty height of 7 to 20; column 1
    // leaves the heights alone.
    auto place = [&](QWidget *w, int row, int col, Qt::Alignment a, int rowSpan = 1) {
        grid->addWidget(w, row, col, rowSpan, 1, a);
        if (col == 0)
            for (int r = row; r < row + rowSpan; ++r)
                grid->setRowMinimumHeight(r, ControlRowHeight);
    };
    auto button = [&](const QString &text, int row) {
        QPushButton *b = TDialogParts::button(text);
        place(b, row, 0, Qt::AlignCenter);
        return b;
    };
    auto dial = [&](int row, int rowSpan) {
        auto *d = new QDial(body);
        d->setRange(1, DialMax);
        d->setSingleStep(1);
        d->setPageStep(DialPageStep);
        d->setNotchesVisible(true);
        d->setNotchTarget(DialNotchTarget);
        d->setFixedSize(DialSize, DialSize);
        place(d, row, 0, Qt::Alignment(), rowSpan);
        return d;
    };
    // The button id is the factor itself, which chgScaleX and chgScaleY take over unchanged. x1
    // starts checked to match the initial factors of 1. The group keeps the X and Y buttons
    // exclusive among themselves although all share one parent.
    auto ranges = [&](std::initializer_list<int> ids, int row) {
        auto *g = new QButtonGroup(body);
        for (int id : ids) {
            auto *b = new QRadioButton(QStringLiteral("x%1").arg(id), body);
            b->setChecked(id == 1);
            g->addButton(b, id);
            grid->addWidget(b, row++, 1);
        }
        return g;
    };
    // The text stays fixed and the value label beside it gets dial times factor: dial 20 at x10
    // shows 200.
    auto caption = [&](const QString &text, int row, QLabel **value) {
        auto *l = new QLabel(text, body);
        place(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        *value = new QLabel(QStringLiteral("1"), body);
        grid->addWidget(*value, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    };

    place(new QLabel(tr("Кол-во отсчетов:"), body), 0, 0, Qt::AlignCenter);
    lengthBox = new QSpinBox(body);
    lengthBox->setRange(MinLength, MaxLength);
    lengthBox->setSingleStep(1);
    lengthBox->setValue(DefaultLength);
    lengthBox->setFixedSize(SpinW, SpinH);
    place(lengthBox, 1, 0, Qt::Alignment());
    caption(tr("Масштаб") + QStringLiteral(" Y=1x"), 2, &valueY);
    dialY = dial(3, 3);
    rangeY = ranges({1, 10, 100}, 3);
    caption(tr("Масштаб") + QStringLiteral(" Х=1x"), 6, &valueX);   // Cyrillic Х
    dialX = dial(7, 2);
    rangeX = ranges({1, 10}, 7);
    btnRun = button(tr("Старт"), RowRun);
    btnRun->setCheckable(true);
    btnReset = button(tr("Сброс"), RowReset);
    btnQuit = button(tr("Закрыть"), RowQuit);
    column->addLayout(grid);
    column->addStretch(1);
    h->addLayout(column);
    setWidget(body);

    // Connected after the initial values are set: chgLen would otherwise run updateGraticule,
    // which indexes line and label lists that buildGraticule has not filled yet.
    connect(lengthBox, qOverload<int>(&QSpinBox::valueChanged), this, &WOscilloscope::chgLen);
    connect(dialY, &QDial::valueChanged, this, &WOscilloscope::setScaleY);
    connect(rangeY, &QButtonGroup::idPressed, this, &WOscilloscope::chgScaleY);
    connect(dialX, &QDial::valueChanged, this, &WOscilloscope::setScaleX);
    connect(rangeX, &QButtonGroup::idPressed, this, &WOscilloscope::chgScaleX);
    connect(btnRun, &QPushButton::toggled, this, &WOscilloscope::chgRun);
    connect(btnReset, &QPushButton::clicked, this, &WOscilloscope::setRst);
    connect(btnQuit, &QPushButton::clicked, this, &WOscilloscope::setExit);
    connect(view, &WGraphicsView::fit, this, &WOscilloscope::setFit);
    // sliderMoved comes before the view scrolls: the graticule follows after.
    connect(view->horizontalScrollBar(), &QScrollBar::sliderMoved, this, &WOscilloscope::setMove,
            Qt::QueuedConnection);
    connect(view->verticalScrollBar(), &QScrollBar::sliderMoved, this, &WOscilloscope::setMove,
            Qt::QueuedConnection);
}

// Creates the items that updateGraticule later only moves and relabels. The eleven lines cut the
// scene into ten parts: levels run from 1.0 at y 0 to -1.0 at y 2 in steps of 0.2, and 320 samples
// are marked every 32. The negative Z values put lines, labels and the RMS text, in this order,
// behind the trace at 0.
void WOscilloscope::buildGraticule()
{
    const double len = lengthBox->value();
    const QPen grid = cosmeticPen(Qt::darkGray);
    for (int i = 0; i < Lines; ++i) {
        const double y = SceneHeight * i / (Lines - 1);
        const double x = len * i / (Lines - 1);
        QGraphicsLineItem *hl = scn->addLine(0, y, len, y, grid);
        QGraphicsLineItem *vl = scn->addLine(x, 0, x, SceneHeight, grid);
        for (QGraphicsLineItem *l : {hl, vl})
            l->setZValue(-1000);
        hLines << hl;
        vLines << vl;
        auto label = [this](const QString &text, double lx, double ly) {
            QGraphicsSimpleTextItem *t = scn->addSimpleText(text);
            t->setBrush(Qt::black);
            t->setZValue(-999);
            t->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            t->setPos(lx, ly);
            return t;
        };
        vLabels << label(QString::number(1 - y, 'f', 1), 0, y);
        // The left edge gets no sample label, so hLabels is one shorter than vLines and the label
        // of line i is at index i - 1.
        if (i > 0)
            hLabels << label(sixDigits(x), x, 1);
    }
    rmsText = scn->addSimpleText(RmsIdle);
    QFont bold = rmsText->font();
    bold.setBold(true);
    rmsText->setFont(bold);
    rmsText->setBrush(Qt::magenta);
    rmsText->setZValue(-998);
    rmsText->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    placeRms(visibleArea());
}

// The viewport in scene units. It shrinks as the magnification grows, and it can reach beyond the
// scene when the viewport is larger than the scaled scene.
QRectF WOscilloscope::visibleArea() const
{
    return view->mapToScene(view->viewport()->rect()).boundingRect();
}

void WOscilloscope::scaleView(double sx, double sy)
{
    // view->scale multiplies the current transform, so a single zero factor would stay in it and
    // no later call could undo it.
    if (!(std::isfinite(sx) && std::isfinite(sy) && sx > 0 && sy > 0))
        return;
    view->scale(sx, sy);
}

// Spreads the same eleven lines over the visible area, whatever its scale and scroll position, so
// the labels change instead of the number of lines. Must follow each change of scale or scrolling.
void WOscilloscope::updateGraticule()
{
    const QRectF v = visibleArea();
    // Dial 20 at x10 is a magnification of 200: three digits, hence four decimals.
    const int decimals = axisDecimals(dialY->value() * int(factorY));
    for (int i = 0; i < Lines; ++i) {
        const double y = v.y() + i * v.height() / (Lines - 1);
        const double x = v.x() + i * v.width() / (Lines - 1);
        hLines[i]->setLine(v.x(), y, v.x() + v.width(), y);
        vLines[i]->setLine(x, v.y(), x, v.y() + v.height());
        vLabels[i]->setText(levelText(1 - y, decimals));
        vLabels[i]->setPos(v.x(), y);
        if (i > 0) {
            hLabels[i - 1]->setText(QString::number(qRound(x)));
            hLabels[i - 1]->setPos(x, v.y() + v.height() / 2);
        }
    }
    placeRms(v);
}

void WOscilloscope::placeRms(const QRectF &v)
{
    // The text keeps its pixel size: its width in scene units follows the scale.
    const double sx = view->transform().m11();
    const double width = sx != 0 ? rmsText->boundingRect().width() / std::abs(sx) : 0;
    // The right edge of the text lies at 90% of the visible width. With 320 units visible at 2
    // pixels per unit, a text of 100 pixels is 50 units wide and starts at 288 - 50 = 238.
    rmsText->setPos(v.x() + RmsRight * v.width() - width, v.y() + RmsTop * v.height());
}

// Drains the FIFO until Get fails. Blocks taken while the run button is up are dropped, so they do
// not show up as old data at the next start.
void WOscilloscope::setData()
{
    // Any format other than Int32 is read as 16-bit samples.
    const int size = format == Int32 ? 4 : 2;
    const double full = format == Int32 ? FullScale32 : FullScale16;
    for (;;) {
        quint16 len = BufSize;
        if (!fifo->Get(buf, &len))
            return;
        if (!btnRun->isChecked())
            continue;
        // Whole samples only: a short tail is never read as one.
        const int n = len / size;
        for (int k = 0; k < n; ++k) {
            double s;
            if (size == 4) {
                qint32 v;
                // Copied bytewise in the machine's own byte order.
                std::memcpy(&v, buf + 4 * k, 4);
                s = v;
            } else {
                qint16 v;
                std::memcpy(&v, buf + 2 * k, 2);
                s = v;
            }
            // 16-bit full scale is 32767, so the lowest value, -32768, comes out slightly below
            // -1.
            addSample(s / full);
        }
    }
}

// pos is both the x coordinate and the index of the segment ending there. It never exceeds
// sweep.size(), so a segment is appended only at the end of the list. With a length of 320 the
// first 320 samples create segments; the next one wraps pos to 0 and moves segment 0, so the old
// trace is overwritten from the left.
void WOscilloscope::addSample(double x)
{
    rms->Add(x);
    const double y = 1 - x;
    if (pos >= lengthBox->value())
        pos = 0;
    const QPointF end(pos, y);
    // The first segment of a sweep is a point: no line runs back from the right edge.
    const QPointF start = pos == 0 ? end : sweep[pos - 1]->line().p2();
    if (pos < sweep.size()) {
        sweep[pos]->setLine(QLineF(start, end));
    } else {
        QGraphicsLineItem *seg = scn->addLine(QLineF(start, end), cosmeticPen(Qt::red));
        seg->setZValue(0);
        sweep << seg;
    }
    ++pos;
}

// The visible share of the scene is the inverse of the current magnification; multiplying by it
// returns to 1, and dial times factor then sets the new one. With 160 of 320 samples visible (2x)
// and the dial at 3, the view is scaled by 0.5 x 3 = 1.5, giving 3x.
void WOscilloscope::setScaleX(int v)
{
    const QRectF vis = visibleArea();
    valueX->setText(sixDigits(v * factorX));
    scaleView(vis.width() / scn->width() * v * factorX, 1);
    updateGraticule();
}

void WOscilloscope::setScaleY(int v)
{
    const QRectF vis = visibleArea();
    valueY->setText(sixDigits(v * factorY));
    // Half the scene's height is the zero level. The view is centred on it before scaling, which
    // by default keeps the view's centre in place.
    view->centerOn(scn->width(), scn->height() / 2);
    scaleView(1, vis.height() / scn->height() * v * factorY);
    updateGraticule();
}

void WOscilloscope::chgScaleX(int id)
{
    factorX = id;
    setScaleX(dialX->value());
}

void WOscilloscope::chgScaleY(int id)
{
    factorY = id;
    setScaleY(dialY->value());
}

// A resize leaves the transform alone but changes the visible area, so both magnifications are set
// again from the dials. If a wider window shows 400 units of a 320 scene, a factor of 1.25 fills
// it again at 1x.
void WOscilloscope::setFit()
{
    const QRectF vis = visibleArea();
    scaleView(vis.width() / scn->width() * factorX * dialX->value(),
              vis.height() / scn->height() * factorY * dialY->value());
    updateGraticule();
}

void WOscilloscope::chgLen(int v)
{
    // Both rectangles come first, since setFit measures against the scene's width. The trace is
    // dropped because its segments may lie beyond a shorter length.
    scn->setSceneRect(0, 0, v, SceneHeight);
    view->setSceneRect(0, 0, ViewShare * v, ViewShare * SceneHeight);
    setRst();
    setFit();
}

void WOscilloscope::setRst()
{
    for (QGraphicsLineItem *seg : sweep) {
        // removeItem hands the segment back to the caller, so it has to be deleted here.
        scn->removeItem(seg);
        delete seg;
    }
    sweep.clear();
    // Cleared together with the list: a pos above 0 would make addSample read a previous segment
    // that no longer exists.
    pos = 0;
    rms->Reset();
}

void WOscilloscope::setMove(int)
{
    updateGraticule();
}

void WOscilloscope::calcRms(double data)
{
    // The value is shown in thousandths of full scale: 0.25 reads 250.00. The text may change its
    // width, so it is placed again.
    rmsText->setText(QStringLiteral("RMS=") + QString::number(data * 1000, 'f', 2) + QStringLiteral(" mB"));
    placeRms(visibleArea());
}

void WOscilloscope::chgRun(bool en)
{
    if (en) {
        btnRun->setText(tr("Стоп"));
        // The button is already checked here, so blocks still waiting in the FIFO are drawn before
        // the source is started.
        setData();
        emit setRun(true);
        return;
    }
    btnRun->setText(tr("Старт"));
    // Still checked when setRdy calls directly. Unchecking re-enters this method, and that inner
    // call emits the stop, so it goes out once.
    if (btnRun->isChecked()) {
        btnRun->setChecked(false);   // its toggle comes back here once
        return;
    }
    emit setRun(false);
}

// Losing readiness also emits a stop when nothing is running; becoming ready only enables the
// button and does not start the trace.
void WOscilloscope::setRdy(bool en)
{
    btnRun->setEnabled(en);
    if (!en)
        chgRun(false);
}

void WOscilloscope::setExit()
{
    // Only asks for closing, naming the window by its title; the receiver of the signal decides.
    emit reqClose(windowTitle(), false);
}
