/*
 * Edits one 16-bit image word through a spin box. The window keeps a pointer into the caller's
 * image, so that memory must outlive it, and edits stay in the editor until Save writes them.
 */
#include "controller/network/WDevNetNtArp.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controller/network/WDevNetPage.h"
#include "ui/TDialogParts.h"

namespace {
const int MaxHoldTime = 65535;
} // namespace

WDevNetNtArp::WDevNetNtArp(QWidget *parent, quint8 *word, int level)
    : WDevNetWindow(QStringLiteral("arp.png")), word(word)
{
    Q_UNUSED(parent);
    QVBoxLayout *v = bodyLayout();
    auto *body = v->parentWidget();
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    grid->addWidget(new QLabel(TDialogParts::bold(tr("Параметры ARP таблицы")), body), 0, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("Время хранения адреса, 1..65535 сек"), body), 1, 0, Qt::AlignLeft);
    editor = new QSpinBox(body);
    WDevNetPage::setCountForm(editor, 1, MaxHoldTime);
    grid->addWidget(editor, 1, 1, Qt::AlignLeft);
    grid->setRowMinimumHeight(1, TDialogParts::RowHeight);
    // The grid on top, the buttons at the bottom.
    v->addStretch();
    finishFrame();
    resize(sizeHint());

    // Default changes only the editor, so the word needs its own write here; 120 is stored as the
    // bytes 78 00.
    if (level == 0) {
        Default();
        WDevNetPage::putWord(word, 0, quint16(editor->value()));
    }
    // QSpinBox clamps to its range, so a stored 0 shows as 1 and a later Save writes 1.
    if (!closeIfLevelZero(level))
        editor->setValue(WDevNetPage::getWord(word, 0));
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
