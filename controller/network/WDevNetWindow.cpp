/*
 * Builds the common frame and turns button clicks into the derived window's slots. A derived
 * constructor fills the body, calls finishFrame and then closeIfLevelZero.
 */
#include "controller/network/WDevNetWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"

namespace {
const int WindowWidth = 410;
const int WindowHeight = 385;
} // namespace

WDevNetWindow::WDevNetWindow(const QString &icon) : QMdiSubWindow(nullptr)
{
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/") + icon));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);
    // setWidget hands this widget to the subwindow, which then owns it together with the body
    // layout.
    auto *w = new QWidget;
    body = new QVBoxLayout(w);
    setWidget(w);
}

void WDevNetWindow::finishFrame()
{
    // The line and buttons are appended to the body, so content added afterwards would land below
    // them.
    TDialogParts::addLine(body);
    buttons[ButtonDefault] = TDialogParts::button(tr("Сброс"));
    buttons[ButtonSave] = TDialogParts::button(tr("Сохранить"));
    buttons[ButtonQuit] = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(body, {buttons[ButtonDefault], buttons[ButtonSave], buttons[ButtonQuit]});
    connect(buttons[ButtonDefault], &QPushButton::clicked, this, &WDevNetWindow::Default);
    connect(buttons[ButtonSave], &QPushButton::clicked, this, &WDevNetWindow::Save);
    connect(buttons[ButtonQuit], &QPushButton::clicked, this, &WDevNetWindow::Quit);
}

bool WDevNetWindow::closeIfLevelZero(int level)
{
    if (level == 0) {
        close();
        return true;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    return false;
}

void WDevNetWindow::Quit()
{
    // Nothing is closed here; the receiver gets the title, to tell which window asked, and false
    // for not saved.
    emit reqClose(windowTitle(), false);
}
