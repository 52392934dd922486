/*
 * Builds the trace window's widgets and turns raw trace records into text lines for the log, a
 * file or both. The start button drives Run(), which asks for a file first and then emits runTrc()
 * for each checked box. The derived classes connect that signal to the engine and lead its records
 * back into setTrc(). While the trace runs, a box switches its channel at once through chgCh(). A
 * non-empty file name marks the file as open, so opening and closing must keep the name in step.
 */
#include "terminal/panels/WTraceView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/TDialogs.h"

namespace {
const QSize ButtonSize(70, 23);
const QSize LabelSize(70, 20);
// The start button's texts after a start and a stop begin with a Latin C (0x43).
const QString StopText = QStringLiteral("\x43") + QStringLiteral("топ");
const QString StartText = QStringLiteral("\x43") + QStringLiteral("тарт");

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
}

WTraceView::WTraceView(QWidget *parent, TThreadNet *net, const QString &title, const QString &boxText)
    : QWidget(parent), engine(net)
{
    setObjectName(QStringLiteral("TraceNetClass"));
    resize(400, 424);
    setMinimumSize(400, 350);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_10"));
    outer->setSpacing(6);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setSpacing(3);
    inner->setSizeConstraint(QLayout::SetMaximumSize);
    const QMargins m = inner->contentsMargins();
    inner->setContentsMargins(m.left(), m.top(), m.right(), 0);
    outer->addLayout(inner);

    // The log, boxes and buttons are members that the layouts also make children of the view.
    // Members are destroyed before QWidget deletes its children, so they leave the child list in
    // time and are not deleted twice.
    log.setObjectName(QStringLiteral("textLog"));
    log.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    log.setMinimumSize(0, 0);
    inner->addWidget(&log);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(3);
    column->setSizeConstraint(QLayout::SetMaximumSize);
    const QMargins c = column->contentsMargins();
    column->setContentsMargins(0, c.top(), 0, c.bottom());
    inner->addLayout(column);

    auto *head = new QLabel(title);
    // Wider than the usual label when the title needs it ("Радиостанции").
    head->setFixedSize(qMax(LabelSize.width(), head->sizeHint().width()), LabelSize.height());
    column->addWidget(head);
    for (int n = 0; n < Channels; ++n) {
        boxes[n].setText(boxText + QLatin1Char(' ') + QString::number(n + 1));
        // The mapper replaces the box's toggled(bool) by its index: the third box reaches chgCh()
        // as 2, which then reads the new state from the box itself.
        mapper.setMapping(&boxes[n], n);
        connect(&boxes[n], &QCheckBox::toggled, &mapper, qOverload<>(&QSignalMapper::map));
        column->addWidget(&boxes[n]);
    }
    auto *options = new QLabel(tr("Опции"));
    options->setFixedSize(LabelSize);
    column->addWidget(options);
    display.setText(tr("Дисплей"));
    column->addWidget(&display);
    save.setText(tr("Сохранить"));
    column->addWidget(&save);
    startBtn.setText(tr("Старт"));
    startBtn.setCheckable(true);
    resetBtn.setText(tr("Сброс"));
    closeBtn.setText(tr("Закрыть"));
    for (QPushButton *b : {&startBtn, &resetBtn, &closeBtn}) {
        b->setFixedSize(ButtonSize);
        column->addWidget(b);
    }
    auto *rest = new QLabel;
    rest->setMaximumWidth(70);
    column->addWidget(rest);

    connect(&mapper, &QSignalMapper::mappedInt, this, &WTraceView::chgCh);
    connect(&startBtn, &QPushButton::toggled, this, &WTraceView::Run);
    connect(&resetBtn, &QPushButton::clicked, &log, &CTraceList::clear);
    connect(&closeBtn, &QPushButton::clicked, this, &WTraceView::Quit);
}

WTraceView::~WTraceView()
{
    // Connections of this object last until QObject's own destructor, so the stops are still
    // delivered although the derived part is already gone.
    for (int n = 0; n < Channels; ++n)
        emit runTrc(uchar(n), false);
    closeFile();
}

void WTraceView::Quit()
{
    // Only asks for closing; the receiver of reqClose() has to do it. The name is the window
    // title, which the constructor does not set from its title argument.
    emit reqClose(windowTitle(), false);
}

// The first five bytes are the time, its last part a two-byte number with the high byte first, and
// the sixth is the direction. A head starting 9, 5, 7, 1, 44, 0 with the payload byte 0x1F gives
// "09:05:07:300; Rxp=>0x1F, ", as 1 * 256 + 44 is 300.
QString WTraceView::format(const QByteArray &data)
{
    if (data.size() < HeadBytes)
        return QString();
    const auto *d = reinterpret_cast<const quint8 *>(data.constData());
    QString line = twoDigits(d[0]) + QLatin1Char(':') + twoDigits(d[1]) + QLatin1Char(':') + twoDigits(d[2])
        + QLatin1Char(':') + QStringLiteral("%1").arg(d[3] * 256 + d[4], 3, 10, QLatin1Char('0'))
        + QStringLiteral("; ");
    line += d[5] == 0 ? QStringLiteral("Rxp=>") : d[5] == 1 ? QStringLiteral("Txp=>") : QStringLiteral("Err=>");
    line.reserve(line.size() + 6 * (data.size() - HeadBytes));
    static const char Hex[] = "0123456789ABCDEF";
    for (int i = HeadBytes; i < data.size(); ++i) {
        const quint8 b = d[i];
        const QChar cell[6] = {QLatin1Char('0'), QLatin1Char('x'), QLatin1Char(Hex[b >> 4]),
                               QLatin1Char(Hex[b & 0xF]), QLatin1Char(','), QLatin1Char(' ')};
        line.append(cell, 6);
    }
    return line;
}

void WTraceView::setTrc(uchar num, QByteArray data)
{
    if (num >= Channels || !boxes[num].isChecked())
        return;
    // A record shorter than its head is dropped.
    const QString line = format(data);
    if (line.isEmpty())
        return;
    if (display.isChecked())
        log.postLine(line);
    if (fileOpen())
        stream << line << '\n';
}

void WTraceView::Run(bool on)
{
    if (on) {
        save.setEnabled(false);
        // A false answer means that the trace was stopped inside the dialog, where Run(false) has
        // restored the controls, or that the view is deleted, so no member may be touched after
        // it.
        if (save.isChecked() && !askFile())
            return;
        if (fileOpen())
            log.insertAtCursor(tr("Файл трассировки") + QLatin1Char(' ') + file.fileName() + QLatin1Char(' ')
                               + tr("открыт."));
        // The channels start only after the file is open, so that the first records are written
        // too.
        for (int n = 0; n < Channels; ++n)
            if (boxes[n].isChecked())
                emit runTrc(uchar(n), true);
        startBtn.setText(StopText);
        return;
    }
    for (int n = 0; n < Channels; ++n)
        emit runTrc(uchar(n), false);
    save.setEnabled(true);
    startBtn.setText(StartText);
    if (fileOpen()) {
        log.insertAtCursor(tr("Файл трассировки") + QLatin1Char(' ') + file.fileName() + QLatin1Char(' ')
                           + tr("закрыт."));
        closeFile();
    }
}

void WTraceView::chgCh(int num)
{
    if (startBtn.isChecked() && num >= 0 && num < Channels)
        emit runTrc(uchar(num), boxes[num].isChecked());
}

bool WTraceView::askFile()
{
    // The dialog runs an event loop: the trace may be stopped or the view
    // closed before it returns, and a file opened then would never close.
    QPointer<WTraceView> self(this);
    const QString name = TDialogs::instance()->saveFileName(
        this, QStringLiteral("Сохранить файл"), QString(),
        tr("файл трассировки") + QStringLiteral(" (*.log);;") + tr("Все файлы") + QStringLiteral(" (*.*)"));
    // The pointer is tested first because startBtn is gone with the view.
    if (!self || !startBtn.isChecked())
        return false;
    // True tells Run() to go on, not that a file is open: a cancelled dialog starts the trace
    // without one.
    if (name.isEmpty() || !save.isChecked())
        return true;
    // A stop and a new start during the dialog may have opened a file already.
    closeFile();
    file.setFileName(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        stream.setDevice(&file);
        return true;
    }
    TDialogs::instance()->warning(this, windowTitle(),
                                  tr("Файл") + QLatin1Char(' ') + name + QLatin1Char(' ') + tr("не удалось открыть."));
    // The name was set before open() failed, and fileOpen() would take it for an open file.
    file.setFileName(QString());
    return true;
}

void WTraceView::closeFile()
{
    if (!fileOpen())
        return;
    stream.flush();
    stream.setDevice(nullptr);
    file.close();
    file.setFileName(QString());
}
