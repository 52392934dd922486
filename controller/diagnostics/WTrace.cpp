/*
 * Shows trace records from a FIFO as text lines and can write them to a file, for the channels
 * ticked in the form. The boxes keep a bit mask, chs, which is sent out on start and on changes
 * while running, and which also filters what trcData drains. Stopping sends an empty mask, closes
 * the file by unticking its box and halts the FIFO. Each way of closing ends in shutDown, which
 * stops the trace before it cuts the connections.
 */
#include "controller/diagnostics/WTrace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/TFifo.h"
#include "ui/CTraceList.h"
#include "ui/TDialogParts.h"
#include "ui/TDialogs.h"

namespace {
const int ColumnSpacing = 2;
const int ViewSpacing = 5;
}

WTrace::WTrace(QWidget *main, TFifo *fifo) : QMdiSubWindow(nullptr), fifo(fifo)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    // The flags are passed along because setParent without them would reset them.
    if (main)
        setParent(main, windowFlags());
    setMinimumSize(WindowW, WindowH);
    resize(WindowW, WindowH);
    setWindowIcon(QIcon(QStringLiteral(":/images/trace.png")));
    buildForm();

    connect(channelBox[0], &QCheckBox::toggled, this, &WTrace::chBusRxd);
    connect(channelBox[1], &QCheckBox::toggled, this, &WTrace::chBusTxd);
    connect(channelBox[2], &QCheckBox::toggled, this, &WTrace::chLinkRxd);
    connect(channelBox[3], &QCheckBox::toggled, this, &WTrace::chLinkTxd);
    connect(fileBox, &QCheckBox::toggled, this, &WTrace::saveTrc);
    connect(btnRun, &QPushButton::toggled, this, &WTrace::chgRun);
    connect(btnReset, &QPushButton::clicked, view, &CTraceList::clear);
    connect(btnQuit, &QPushButton::clicked, this, &WTrace::setExit);
    chs = 0;
    // Leaves the start button disabled until setRdy(true). The FIFO is connected afterwards, so
    // this stop does not reach it.
    setRdy(false);
    connect(fifo, &TFifo::Data, this, &WTrace::trcData);
    connect(this, &WTrace::runTrc, fifo, &TFifo::Run);
}

WTrace::~WTrace()
{
    shutDown();
}

void WTrace::buildForm()
{
    auto *body = new QWidget(this);
    auto *h = new QHBoxLayout(body);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(ViewSpacing);
    view = new CTraceList(body);
    h->addWidget(view, 1);

    auto *column = new QVBoxLayout;
    column->setSpacing(ColumnSpacing);
    auto addLabel = [&](const QString &text) {
        auto *l = new QLabel(text, body);
        l->setAlignment(Qt::AlignCenter);
        column->addWidget(l);
    };
    auto addBox = [&](const QString &text) {
        auto *b = new QCheckBox(text, body);
        column->addWidget(b, 0, Qt::AlignLeft);
        return b;
    };
    auto addButton = [&](const QString &text) {
        QPushButton *b = TDialogParts::button(text);
        column->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    addLabel(tr("Каналы") + QStringLiteral(":"));
    channelBox[0] = addBox(tr("Радио") + QStringLiteral(" (RX)"));
    channelBox[1] = addBox(tr("Радио") + QStringLiteral(" (TX)"));
    channelBox[2] = addBox(QStringLiteral("LAN (RX)"));
    channelBox[3] = addBox(QStringLiteral("LAN (TX)"));
    addLabel(tr("Вывод") + QStringLiteral(":"));
    fileBox = addBox(tr("Файл"));
    displayBox = addBox(tr("Дисплей"));
    btnRun = addButton(tr("Старт"));
    btnRun->setCheckable(true);
    btnReset = addButton(tr("Сброс"));
    btnQuit = addButton(tr("Закрыть"));
    column->addStretch(1);
    h->addLayout(column);
    setWidget(body);
}

// Channel ch is bit ch: channels 0 and 2 give a mask of 5. While stopped the mask is only stored,
// and chgRun sends it at the next start.
void WTrace::setChannel(int ch, bool en)
{
    if (en)
        chs = uchar(chs | (1u << ch));
    else
        chs = uchar(chs & ~(1u << ch));
    if (btnRun->isChecked())
        emit setChs(chs);
}

void WTrace::chBusRxd(bool en) { setChannel(0, en); }
void WTrace::chBusTxd(bool en) { setChannel(1, en); }
void WTrace::chLinkRxd(bool en) { setChannel(2, en); }
void WTrace::chLinkTxd(bool en) { setChannel(3, en); }

void WTrace::chgRun(bool en)
{
    if (en) {
        btnRun->setText(tr("Стоп"));
        // The mask goes out before the FIFO is started.
        emit setChs(chs);
        emit runTrc(true);
        return;
    }
    btnRun->setText(tr("Старт"));
    // chs itself is kept, so the next start uses the ticked channels again.
    emit setChs(0);
    // Unticking runs saveTrc(false), which closes the file; a later run needs a file chosen anew.
    fileBox->setChecked(false);
    emit runTrc(false);
}

// Stops a running trace in either case, since unchecking the button runs chgRun(false). When not
// ready the stop is sent even if the trace was idle.
void WTrace::setRdy(bool en)
{
    btnRun->setChecked(false);
    btnRun->setText(tr("Старт"));
    if (!en)
        chgRun(false);
    btnRun->setEnabled(en);
}

void WTrace::trcData()
{
    // The lines of one drain go into the view at once: a view that falls
    // behind catches up with larger blocks, not more of them.
    QStringList shown;
    for (;;) {
        quint16 len = BufSize;
        if (!fifo->Get(buf, &len))
            break;
        if (!btnRun->isChecked())
            continue;
        // Shorter than the head or of an unknown channel: dropped.
        TDevTraceRec rec;
        // parse has to come first, as it fills in rec.channel. The mask test drops records of a
        // channel that was unticked while they were still queued.
        if (!TDevTraceRec::parse(buf, len, &rec) || !(chs & (1u << rec.channel)))
            continue;
        // The line only where it is shown or written.
        const bool display = displayBox->isChecked();
        const QString line = display || out.takesLines() ? rec.line() : QString();
        if (display)
            shown.append(line);
        out.write(rec, line);
    }
    view->addLines(shown);
}

void WTrace::saveTrc(bool en)
{
    // A file already open is closed first, also when the dialog is then cancelled.
    out.close();
    if (!en)
        return;
    TDialogs *dialogs = TDialogs::instance();
    const QString filter = QStringLiteral("PCAP ") + tr("файл") + QStringLiteral(" (*.pcap);;") + tr("текстовый файл")
                           + QStringLiteral(" (*.txt)");
    // Link reports are delivered while the dialog is open: one that stopped
    // the trace unchecked "Файл", and the window may be closing or gone.
    QPointer<WTrace> self(this);
    const QString name = dialogs->saveFileName(this, tr("Сохранить файл трассировки как"), QString(), filter);
    // self is tested first: the members after it may be read only while the window exists. An
    // empty name opens nothing.
    if (!self || down || !fileBox->isChecked() || name.isEmpty())
        return;
    if (!out.open(name))
        dialogs->warning(this, windowTitle(),
                         tr("Файл") + QLatin1Char(' ') + name + QLatin1Char(' ') + tr("не удалось открыть."));
}

// Sends the stop signals even when the trace is not running.
void WTrace::stopTrace()
{
    if (btnRun->isChecked())
        btnRun->setChecked(false);   // its toggle stops the trace
    else
        chgRun(false);
}

void WTrace::setExit()
{
    stopTrace();
    emit reqClose(windowTitle(), false);
}

// The window is deleted on close; the destructor's own call of shutDown then finds down set and
// returns.
void WTrace::closeEvent(QCloseEvent *e)
{
    shutDown();
    QMdiSubWindow::closeEvent(e);
}

void WTrace::shutDown()
{
    if (down)
        return;
    // Set before stopping, so that a saveTrc still waiting for its dialog opens no file
    // afterwards.
    down = true;
    stopTrace();
    out.close();
    // Only now, since the final setChs(0) and runTrc(false) from stopTrace need their connections.
    disconnect(fifo, nullptr, this, nullptr);
    disconnect(this, &WTrace::reqClose, nullptr, nullptr);
    disconnect(this, &WTrace::setChs, nullptr, nullptr);
    disconnect(this, &WTrace::runTrc, nullptr, nullptr);
}
