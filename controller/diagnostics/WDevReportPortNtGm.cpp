/*
 * Builds the NT page of a GM radio in a three-column grid of its own, since some rows need an LED
 * with a text beside it. The widgets still come from field(), so setReport() refreshes them like
 * those of other pages. Column widths are settled after the rows are in, from the size hints of
 * the captions.
 */
#include "controller/diagnostics/WDevReportPortNtGm.h"

#include <QGridLayout>
#include <QLabel>

namespace {
const int SideMargin = 2;
const int HSpacing = 1;
const int VSpacing = 2;
const int Column1 = 30;
const int Column2Less = 32;
const int ColumnLess = 2;
}

WDevReportPortNtGm::WDevReportPortNtGm(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(QStringLiteral("MOTOROLA GM"));

    struct Row3
    {
        // The caption of first is used for the row label; an LED or bar does not show it itself.
        Row first;
        Kind second;    // NoField: a row without a second widget
        int secondAt;
    };
    const QString ptt = tr("Состояние") + QStringLiteral(" РТТ ");
    const QString line = tr("Состояние линии");
    const QString volts = QStringLiteral(" [") + tr("напряжение") + QStringLiteral(", ") + tr("В") + QStringLiteral("]");
    const QList<Row3> rows{
        {{Led, tr("Cоединение с радиостанцией[Состояние]"), 52, 8}, GmState, 62},   // Latin C
        {{Leds, tr("Подключение терминалов управления"), 52}, NoField, 0},
        {{Led, ptt + tr("радиостанции"), 54, 8}, NoField, 0},
        {{Leds, ptt + tr("терминалов управления"), 54}, NoField, 0},
        {{Load, tr("Загрузка буфера") + QStringLiteral(" TXD"), 36, 0, 38}, NoField, 0},
        {{Load, tr("Загрузка буфера") + QStringLiteral(" RXD"), 32, 0, 34}, NoField, 0},
        {{Unsigned, tr("Количество ошибок при приеме"), 44}, NoField, 0},
        {{Unsigned, tr("Количество повторных передач"), 48}, NoField, 0},
        {{Led, line + QStringLiteral(" BAT") + volts, 56, 0}, VoltBracket, 58},
        {{Led, line + QStringLiteral(" VDD") + volts, 56, 1}, VoltBracket, 60},
    };

    // The width is read once, while the page is built, and all column widths derive from it.
    const int w = contentsRect().width();
    auto *group = newBlock();
    auto *g = static_cast<QGridLayout *>(group->layout());
    for (const Row3 &r : rows) {
        QWidget *first = field(r.first, group);
        QWidget *second = r.second == NoField ? nullptr : field({r.second, QString(), r.secondAt}, group);
        addRow3(group, r.first.caption + QStringLiteral(":"), first, second);
    }
    g->setContentsMargins(SideMargin, 0, SideMargin, 0);
    g->setHorizontalSpacing(HSpacing);
    g->setVerticalSpacing(VSpacing);
    // The three minimums add up to about w - 4, which leaves room for the two side margins: w =
    // 400 gives 238, 30 and 128.
    g->setColumnMinimumWidth(0, int(0.6 * w - ColumnLess));
    g->setColumnMinimumWidth(1, Column1);
    g->setColumnMinimumWidth(2, int(0.4 * w - Column2Less));
    // The longest caption takes what it lacks from the value column: the
    // page has no height to spare for a wrapped row.
    int widest = 0;
    // rowCount() may include rows with nothing in column 0, so the item is tested before use.
    for (int r = 0; r < g->rowCount(); ++r)
        if (QLayoutItem *item = g->itemAtPosition(r, 0))
            widest = qMax(widest, item->widget() ? item->widget()->sizeHint().width() : 0);
    const int lack = widest - g->columnMinimumWidth(0);
    if (lack > 0) {
        g->setColumnMinimumWidth(0, g->columnMinimumWidth(0) + lack);
        // With widths 238, 30 and 128 and a caption of 258, lack is 20: column 0 grows to 258 and
        // column 2 shrinks to 128 - 20 - 2 = 106. The LED column keeps its width.
        g->setColumnMinimumWidth(2, g->columnMinimumWidth(2) - lack - ColumnLess);   // the columns already fill the row
    }
    fitPanel(group);
    addWidget(group);
}

// Appends below the last row. The group must already have a QGridLayout, as the cast is unchecked.
// With both widgets null only the caption is placed.
void WDevReportPortNtGm::addRow3(QWidget *group, const QString &caption, QWidget *first, QWidget *second)
{
    auto *g = static_cast<QGridLayout *>(group->layout());
    // Taken once before anything is added, because adding the caption raises rowCount().
    const int row = g->rowCount();
    g->addWidget(new QLabel(caption, group), row, 0, Qt::AlignLeft);
    if (second) {
        // A second widget without a first stays in column 2, so texts line up from row to row.
        if (first)
            g->addWidget(first, row, 1, Qt::AlignLeft);
        g->addWidget(second, row, 2, Qt::AlignLeft);
    } else if (first) {
        g->addWidget(first, row, 1, 1, 2, Qt::AlignLeft);
    }
    g->setRowMinimumHeight(row, RowHeight);
}
