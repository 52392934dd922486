/*
 * Builds a fixed-size MDI child with a logo, a product line and a version text, and asks to be
 * closed instead of closing itself. Its button leads to Quit, which only emits reqClose; the
 * window stays open until a receiver of that signal acts.
 */
#include "app/WInfo.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/TDialogParts.h"

WInfo::WInfo(QWidget *main, quint8 a, quint8 b, quint8 c) : QMdiSubWindow(main)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));
    setContentsMargins(0, 0, 0, 0);
    setFixedSize(350, 150);

    // The quint8 parts are promoted to int, so 1, 2 and 3 read "1.2.3" and not as characters.
    version = new QLabel(tr("Версия: ") + QString::number(a) + QLatin1Char('.') + QString::number(b)
                         + QLatin1Char('.') + QString::number(c));
    QFont normal = version->font();
    normal.setPointSize(10);
    normal.setBold(false);
    version->setFont(normal);

    auto *logo = new QLabel;
    logo->setFixedSize(128, 58);
    logo->setFrameStyle(QFrame::Box | QFrame::Plain);
    logo->setPixmap(QPixmap(QStringLiteral(":/images/velt.jpg")));

    auto *product = new QLabel(tr("Терминал системы К-516А"));
    product->setWordWrap(true);
    QFont bold = product->font();
    bold.setPointSize(10);
    bold.setBold(true);
    product->setFont(bold);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    auto *grid = new QGridLayout;
    // The logo spans both grid rows, leaving product and version stacked in column 1.
    grid->addWidget(logo, 0, 0, 2, 1);
    grid->addWidget(product, 0, 1);
    grid->addWidget(version, 1, 1);
    grid->setRowMinimumHeight(1, 20);
    layout->addLayout(grid);

    TDialogParts::addLine(layout);
    bClose = TDialogParts::button(tr("Закрыть"));
    TDialogParts::addButtons(layout, {bClose});
    setWidget(body);

    connect(bClose, &QPushButton::clicked, this, &WInfo::Quit);
}

void WInfo::Quit()
{
    // The title serves as the window's name; it is not set in this class, so the creator must set
    // it before Quit can run.
    emit reqClose(windowTitle(), false);
}
