#include "controller/network/WDevNetNtArp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/TDialogParts.h"
#include "controller/network/WDevNetPage.h"

namespace {
const int WindowWidth = 410;
const int WindowHeight = 385;
const int RowHeight = 20;
const int MaxHoldTime = 65535;
} // namespace

WDevNetNtArp::WDevNetNtArp(QWidget *parent, quint8 *word, int level)
    : QMdiSubWindow(nullptr), word(word)
{
    Q_UNUSED(parent);
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/arp.png")));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    grid->addWidget(new QLabel(WDevNetPage::bold(tr("Параметры ARP таблицы")), body), 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Время хранения адреса, 1..65535 сек"), body), 1, 0, Qt::AlignLeft);
    editor = new QSpinBox(body);
    WDevNetPage::setCountForm(editor, 1, MaxHoldTime);
    grid->addWidget(editor, 1, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(1, RowHeight);
    // The grid on top, the buttons at the bottom.
    v->addStretch();
    TDialogParts::addLine(v);
    buttons[ButtonDefault] = TDialogParts::button(tr("Сброс"));
    buttons[ButtonSave] = TDialogParts::button(tr("Сохранить"));
    buttons[ButtonQuit] = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(v, {buttons[ButtonDefault], buttons[ButtonSave], buttons[ButtonQuit]});
    setWidget(body);
    resize(sizeHint());
    connect(buttons[ButtonDefault], &QPushButton::clicked, this, &WDevNetNtArp::Default);
    connect(buttons[ButtonSave], &QPushButton::clicked, this, &WDevNetNtArp::Save);
    connect(buttons[ButtonQuit], &QPushButton::clicked, this, &WDevNetNtArp::Quit);

    if (level == 0) {
        Default();
        WDevNetPage::putWord(word, 0, quint16(editor->value()));
        close();
        return;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    editor->setValue(WDevNetPage::getWord(word, 0));
}

void WDevNetNtArp::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WDevNetNtArp::Save()
{
    WDevNetPage::putWord(word, 0, quint16(editor->value()));
    emit reqClose(windowTitle(), true);
}

void WDevNetNtArp::Default()
{
    editor->setValue(DefaultHoldTime);
}
