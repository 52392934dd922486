/*
 * Window that follows one transfer: prepare gives it the link and the full count, follow routes
 * the counts to Progress, showPhase words the current step, and finish or fail ends it. Both
 * endings relabel the button and start closeTimer, whose timeout runs Quit just as a click does.
 * Quit does not close the window itself but emits reqClose with the outcome. fail sets stopped,
 * after which progress, phases and finish are ignored.
 */
#include "link/WDevTask.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/TDevTaskFollower.h"
#include "link/TDevThread.h"
#include "ui/TDialogParts.h"

namespace {

const int ButtonWidth = 75;
const int ButtonHeight = 23;
const int Inset = 34;          // content width is the window width less this
const int ButtonInset = 30;

} // namespace

WDevTask::WDevTask(QWidget *parent)
    : QMdiSubWindow(nullptr)
{
    if (parent)
        setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setContentsMargins(0, 0, 0, 0);
    resize(Width, Height);
    build();
    closeTimer = new QTimer(this);
    closeTimer->setObjectName(QStringLiteral("closeTimer"));
    closeTimer->stop();
    closeTimer->setSingleShot(true);
    connect(button, &QPushButton::clicked, this, &WDevTask::Quit);
    connect(closeTimer, &QTimer::timeout, this, &WDevTask::Quit);
    stopped = false;
}

WDevTask::~WDevTask()
{
    // Queued signals of the link thread must find no receiver any more.
    if (link)
        QObject::disconnect(link, nullptr, this, nullptr);
}

void WDevTask::build()
{
    // Taken from the resize in the constructor, which therefore has to come before build.
    const int w = width();
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(7, 2, 7, 2);
    box->setSpacing(4);
    box->setAlignment(Qt::AlignCenter);

    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    status->setFixedSize(w - Inset, TDialogParts::RowHeight);

    bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progress"));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFixedSize(w - Inset, TDialogParts::RowHeight);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(w - Inset, 2);

    auto *row = new QWidget;
    auto *rowBox = new QHBoxLayout(row);
    rowBox->setContentsMargins(0, 0, 0, 0);
    const int side = (w - ButtonInset - ButtonWidth) / 2;
    button = new QPushButton(runningCaption());
    button->setObjectName(QStringLiteral("button"));
    button->setFixedSize(ButtonWidth, ButtonHeight);
    rowBox->addSpacing(side);
    rowBox->addWidget(button);
    rowBox->addSpacing(side);
    row->setFixedSize(row->sizeHint());

    box->addWidget(status);
    box->addWidget(bar);
    box->addWidget(line);
    box->addWidget(row);
    content->setFixedSize(content->sizeHint());
    setWidget(content);
    // Fixed to the content and the frame around it: the title bar, added
    // once the window is in the MDI area, then takes no height of the content.
    if (layout()) {
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->activate();
    }
    resize(sizeHint());
}

QString WDevTask::runningCaption() const
{
    // Also serves as state: Quit takes a button still bearing this text to mean that the transfer
    // runs.
    return tr("Отменить");
}

void WDevTask::Progress(uint num)
{
    // total divides below, so zero or less is turned away. With a total of 2000, a num of 500 sets
    // the bar to 25.
    if (stopped || !(total > 0))
        return;
    const quint32 scaled = quint32(num) * 100u;
    const double percent = scaled / total;
    // Above 100 the bar keeps its last value.
    if (percent < 0 || percent >= 101)
        return;
    bar->setValue(int(percent));
}

void WDevTask::Quit()
{
    // Stopped first, so that a click during the countdown is not followed by a second request from
    // the timer. The flag sent is false for a cancel or after fail, and true after finish.
    closeTimer->stop();
    if (button->text() == runningCaption())
        emit reqClose(windowTitle(), false);
    else
        emit reqClose(windowTitle(), !stopped);
}

void WDevTask::prepare(TDevThread *l, double fullCount, const QString &icon, const QString &firstText)
{
    link = l;
    total = fullCount;
    setWindowIcon(QIcon(icon));
    status->setText(firstText);
}

void WDevTask::showPhase(const QString &phrase)
{
    if (stopped)
        return;
    // model is read at this moment, so it must be set before the first phase is shown.
    status->setText(tr("Контроллер ") + model + QStringLiteral(", ") + phrase);
}

void WDevTask::finish(const QString &text, int closeMs)
{
    if (stopped)
        return;
    status->setText(text);
    button->setText(tr("Закрыть"));
    closeTimer->start(closeMs);
}

void WDevTask::fail(const QString &text)
{
    // No test of stopped here: a failure reported after finish still replaces its text, and start
    // restarts the running timer with the error delay.
    status->setText(text);
    button->setText(tr("Закрыть"));
    stopped = true;
    closeTimer->start(CloseAfterErrorMs);
}

TDevTaskFollower *WDevTask::follow(TDevRelay *relay)
{
    auto *f = new TDevTaskFollower(relay, this);
    connect(f, &TDevTaskFollower::count, this, &WDevTask::Progress);
    return f;
}

QString WDevTask::familyName(ushort code)
{
    // The high byte must be 4 and bit 0 picks the model: 0x0401 gives K-516NT, 0x0400 gives
    // K-516LT, and 0x0301 an empty string.
    if ((code >> 8) != 4)
        return QString();
    return (code & 1) ? QStringLiteral("K-516NT") : QStringLiteral("K-516LT");
}
