/*
 * Builds the shared window of the decoder and encoder settings and runs its trial state. The
 * constructor lays out an empty grid above the buttons, and a subclass then fills it through
 * addRow, sizing its controls from the widths computed here. TestSet arms a one-second timer whose
 * timeout calls the virtual TestStt; Test, and Conn when the link drops, disarm it.
 */
#include "controller/ports/WDevCodecWin.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "controller/ports/WDevRadioPage.h"
#include "ui/TDialogParts.h"
#include "link/TDevThread.h"
#include "ui/TDialogParts.h"

namespace {
const int NarrowMargin = 37;   // four buttons
const int WideMargin = 75;     // three buttons
}

WDevCodecWin::WDevCodecWin(TDevThread *thr, const QString &icon, int level, double labelShare)
    : lvl(level)
{
    setWindowIcon(QIcon(icon));
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);

    // The 380 usable units are split by labelShare: at 0.65 the labels get 247 and the controls
    // 133, so comboWidth is 131 and spinWidth 65.
    const int usable = WindowWidth - 30;
    const int labelWidth = int(usable * labelShare);
    controlWidth = usable - labelWidth;

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    form = new QWidget(body);
    grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, labelWidth);
    grid->setColumnMinimumWidth(1, controlWidth);
    v->addWidget(form);
    v->addStretch(1);
    auto *line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);

    bTest = TDialogParts::button(tr("Контроль"));
    bTest->setCheckable(true);
    bDefault = TDialogParts::button(tr("Сброс"));
    bSave = TDialogParts::button(tr("Сохранить"));
    bQuit = TDialogParts::button(tr("Закрыть"));
    auto *row = new QHBoxLayout;
    const bool four = extraShown(level);
    row->addSpacing(four ? NarrowMargin : WideMargin);
    if (four)
        row->addWidget(bTest);
    else
        bTest->hide();
    row->addWidget(bDefault);
    row->addWidget(bSave);
    row->addWidget(bQuit);
    row->addSpacing(four ? NarrowMargin : WideMargin);
    v->addLayout(row);
    setWidget(body);

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(TrialMs);

    connect(bTest, &QPushButton::toggled, this, &WDevCodecWin::Test);
    connect(bDefault, &QPushButton::clicked, this, &WDevCodecWin::Default);
    connect(bSave, &QPushButton::clicked, this, &WDevCodecWin::Save);
    connect(bQuit, &QPushButton::clicked, this, &WDevCodecWin::Quit);
    connect(timer, &QTimer::timeout, this, &WDevCodecWin::TestStt);
    if (thr)
        connect(thr, &TDevThread::conn, this, &WDevCodecWin::Conn);
}

WDevCodecWin::~WDevCodecWin() = default;

void WDevCodecWin::addRow(const QString &label, QWidget *control, bool shown)
{
    // A hidden row takes no grid line, so the rows after it close up. The control still gets form
    // as its owner and stays usable: the encoder loads and saves its hidden controls like the
    // visible ones.
    if (!shown) {
        control->setParent(form);
        control->hide();
        return;
    }
    auto *l = new QLabel(label, form);
    grid->addWidget(l, rows, 0, Qt::AlignLeft);
    grid->addWidget(control, rows, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(rows, RowHeight);
    ++rows;
    TDialogParts::fitValue(control, grid);
    // A label longer than its column takes a second line instead of being cut.
    if (l->sizeHint().width() > grid->columnMinimumWidth(0))
        l->setWordWrap(true);
}

void WDevCodecWin::Test(bool on)
{
    timer->stop();
    if (!on)
        bTest->setChecked(false);
}

void WDevCodecWin::TestSet(int)
{
    // Starting a running timer restarts it, so several changes within a second give one TestStt
    // call, a second after the last.
    timer->start();
}

void WDevCodecWin::Conn(bool up)
{
    bTest->setChecked(false);
    if (up) {
        bTest->setEnabled(true);
    } else {
        // An already unchecked button emits no toggled signal, so this direct call is what stops a
        // pending timer.
        Test(false);
        bTest->setEnabled(false);
    }
}
