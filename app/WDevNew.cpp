/*
 * Modal dialog that turns a pick from a two-entry list into a 16-bit model code. The constructor
 * stores each code as item data beside its label, so the texts can change without touching the
 * result. Set copies the code into model before it accepts, and Quit rejects without writing it.
 * Because the dialog deletes itself on close, model has to be read while accepted or finished is
 * handled, not after exec() has returned.
 */
#include "app/WDevNew.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"

WDevNew::WDevNew(QWidget *parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/page.png")));
    setContentsMargins(0, 0, 0, 0);
    resize(250, 150);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("VI-516V, ") + tr("Контроллер"));

    models = new QComboBox;
    models->addItem(QStringLiteral("K-516LT"), 0x0400);
    models->addItem(QStringLiteral("K-516NT"), 0x0401);
    models->setCurrentIndex(0);
    models->setFixedSize(100, 20);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 10, 7);
    layout->setSpacing(7);
    layout->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Модель контроллера:")));
    row->addWidget(models);
    layout->addLayout(row);

    TDialogParts::addLine(layout);
    bEnter = TDialogParts::button(tr("Ввод"));
    bClose = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(layout, {bEnter, bClose});

    connect(bClose, &QPushButton::clicked, this, &WDevNew::Quit);
    connect(bEnter, &QPushButton::clicked, this, &WDevNew::Set);
}

void WDevNew::Set()
{
    bool ok = false;
    // With no current item the data is an invalid QVariant: ok turns false, code is 0 and the
    // dialog rejects.
    const uint code = models->currentData().toUInt(&ok);
    model = quint16(code);
    if (ok)
        accept();
    else
        reject();
}

void WDevNew::Quit()
{
    reject();
}
