/*
 * Modal dialog that checks a typed code against a table loaded once, at construction, so log is
 * used only there. Set stores the level found and accepts on any non-zero value; Quit leaves level
 * as it was. The dialog deletes itself on close, so level has to be read while accepted or
 * finished is handled.
 */
#include "app/WService.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"

WService::WService(QWidget *parent, const TServiceCodes::Log &log) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/db_serv.png")));
    setContentsMargins(0, 0, 0, 0);
    resize(250, 150);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("VI-516V, ") + tr("Cервис"));

    table = TServiceCodes::load(log);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 10, 7);
    layout->setSpacing(7);
    layout->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Сервисный код:")));
    code = new QLineEdit;
    code->setFixedSize(150, 20);
    code->setEchoMode(QLineEdit::Password);
    row->addWidget(code);
    layout->addLayout(row);

    TDialogParts::addLine(layout);
    bEnter = TDialogParts::button(tr("Ввод"));
    bClose = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(layout, {bEnter, bClose});

    connect(bClose, &QPushButton::clicked, this, &WService::Quit);
    connect(bEnter, &QPushButton::clicked, this, &WService::Set);
}

void WService::Set()
{
    // Level 0 stands for no match and ends in reject, so a wrong code closes the dialog instead of
    // allowing another try.
    level = TServiceCodes::levelOf(table, code->text());
    if (level != 0)
        accept();
    else
        reject();
}

void WService::Quit()
{
    reject();
}
