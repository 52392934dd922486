/*
 * Lays out the common frame of the tabbed settings windows: the tab widget above, a fixed panel
 * with a separator and three buttons below. A subclass fills the tabs and supplies Default and
 * Save, which the clicks reach through virtual slots. warnInvalid gives such windows one common
 * message, titled like the window itself.
 */
#include "controller/ports/WDevPageWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"
#include "ui/TDialogs.h"

namespace {
const int ButtonMargin = 72;
const int TabHeight = 345;
}

WDevPageWindow::WDevPageWindow(TK526 *, const QString &icon)
{
    setWindowIcon(QIcon(icon));
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(7, 5, 7, 5);
    v->setSpacing(2);

    auto *panel = new QWidget(body);
    auto *pv = new QVBoxLayout(panel);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(2);
    pv->addWidget(line);
    bDefault = TDialogParts::button(tr("Сброс"));
    bSave = TDialogParts::button(tr("Сохранить"));
    bQuit = TDialogParts::button(tr("Закрыть"));
    auto *row = new QHBoxLayout;
    row->addSpacing(ButtonMargin);
    row->addWidget(bDefault);
    row->addWidget(bSave);
    row->addWidget(bQuit);
    row->addSpacing(ButtonMargin);
    pv->addLayout(row);
    // The panel gets its final size here because the tab height is computed from panel->height()
    // before any layout has run.
    panel->setFixedSize(panel->sizeHint());

    tab = new QTabWidget(body);
    tab->setDocumentMode(true);
    tab->setTabShape(QTabWidget::Triangular);
    const QMargins m = v->contentsMargins();
    // The tabs take what the panel leaves of 345: less margins of 5 and 5 and spacing of 2, that
    // is 333 minus the panel height.
    tab->setFixedSize(WindowWidth - 30, TabHeight - m.top() - m.bottom() - v->spacing() - panel->height());
    v->addWidget(tab);
    v->addWidget(panel);
    setWidget(body);

    connect(bDefault, &QPushButton::clicked, this, &WDevPageWindow::Default);
    connect(bSave, &QPushButton::clicked, this, &WDevPageWindow::Save);
    connect(bQuit, &QPushButton::clicked, this, &WDevPageWindow::Quit);
}

void WDevPageWindow::warnInvalid()
{
    TDialogs::instance()->warning(this, windowTitle(), tr("Недопустимое значение параметров"));
}
