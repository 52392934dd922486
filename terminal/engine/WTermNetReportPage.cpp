/*
 * Supplies the grid building and number formatting that the report pages share. A page constructor
 * calls beginGrid, appends its rows, then calls endGrid, which measures the finished cells to set
 * the column widths and fixes the height. fitHeight may tighten the row spacing afterwards. When a
 * record arrives, the page's setReport reads words from it by offset and turns them into label
 * texts with the txt functions.
 */
#include "terminal/engine/WTermNetReportPage.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVector>
#include <cstring>

#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetReport.h"
#include "ui/TDialogParts.h"

namespace {
const int GridMargin = 2;
const int ColumnLess = 2;
const QString BoldStart = QStringLiteral("<b><bold>");
} // namespace

WTermNetReportPage::WTermNetReportPage(QWidget *tabs, int level, quint8 index)
    : QWidget(nullptr), level(level), index(index)
{
    auto *v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setAlignment(Qt::AlignTop);
    const QSize size = tabs ? tabs->contentsRect().size() : QSize();
    // The size has to be fixed here, since beginGrid and endGrid take the page width from
    // contentsRect while the derived constructor is still running.
    setFixedSize(size);
    setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::ArrowCursor);
    setParent(tabs);
    setLayout(v);
}

void WTermNetReportPage::addWidget(QWidget *w)
{
    layout()->addWidget(w);
}

QLabel *WTermNetReportPage::caption(QWidget *grid, const QString &text)
{
    auto *l = new QLabel(text, grid);
    if (text.startsWith(BoldStart))
        l->setTextFormat(Qt::RichText);
    return l;
}

void WTermNetReportPage::placeValue(QLabel *value, int row, int column)
{
    value->setText(QStringLiteral("-"));
    value->setObjectName(QStringLiteral("r%1c%2").arg(row).arg(column));
}

void WTermNetReportPage::addRow(QWidget *grid, const QString &text, QWidget *value)
{
    auto *g = static_cast<QGridLayout *>(grid->layout());
    // The row number is read before the row is added. A null value fails the cast, which leaves a
    // heading row with only a caption.
    if (auto *l = qobject_cast<QLabel *>(value))
        placeValue(l, g->rowCount(), 1);
    TDialogParts::addGridRow(g, text.isEmpty() ? nullptr : caption(grid, text), {value}, TDialogParts::RowHeight);
}

QWidget *WTermNetReportPage::beginGrid()
{
    auto *inner = new QWidget(this);
    // An empty grid counts one row, so appended rows are numbered from 1.
    new QGridLayout(inner);
    inner->setFixedWidth(contentsRect().width());
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setCursor(Qt::ArrowCursor);
    return inner;
}

void WTermNetReportPage::endGrid(QWidget *inner, const QList<double> &fractions, const QString &name)
{
    auto *g = static_cast<QGridLayout *>(inner->layout());
    g->setContentsMargins(GridMargin, GridMargin, GridMargin, GridMargin);
    g->setHorizontalSpacing(GridMargin);
    g->setVerticalSpacing(GridMargin);
    // fitColumns reads the margins and spacing set just above and measures the cells, so all rows
    // and reserved widths must be in place by now.
    fitColumns(g, contentsRect().width(), fractions);
    inner->setFixedHeight(inner->sizeHint().height());
    setObjectName(name);
    addWidget(inner);
    grid = inner;
}

void WTermNetReportPage::fitHeight(int height)
{
    if (!grid)
        return;
    auto *g = static_cast<QGridLayout *>(grid->layout());
    // The spacing goes down to 0 at the least; a grid that is still too tall then keeps its full
    // height, beyond the limit.
    for (int spacing = GridMargin; spacing > 0 && grid->sizeHint().height() > height; --spacing)
        g->setVerticalSpacing(spacing - 1);
    grid->setFixedHeight(grid->sizeHint().height());
}

void WTermNetReportPage::fitColumns(QGridLayout *g, int width, const QList<double> &fractions)
{
    const int n = int(fractions.size());
    QVector<int> w(n), need(n);
    int used = g->contentsMargins().left() + g->contentsMargins().right() + g->horizontalSpacing() * (n - 1);
    for (int k = 0; k < n; ++k) {
        // Width 400 with fractions 0.75 and 0.25 gives 298 and 98, plus 6 for margins and spacing,
        // 402 in all; the 2 extra pixels come off the last column if it can spare them.
        w[k] = int(width * fractions.at(k) - ColumnLess);
        need[k] = widestCell(g, k);
        used += w[k];
    }
    // The fractions with margins and spacing may overrun the width by a
    // pixel or two: they come off the columns with room to spare, last first.
    int over = used - width;
    for (int k = n - 1; k >= 0 && over > 0; --k) {
        const int cut = qMin(over, qMax(0, w[k] - need[k]));
        w[k] -= cut;
        over -= cut;
    }
    // A column narrower than its widest cell takes what it lacks from the
    // columns with room to spare, the nearest first.
    for (int k = 0; k < n; ++k) {
        for (int d = 1; d < n && need[k] > w[k]; ++d) {
            for (int j : {k + d, k - d}) {
                if (j < 0 || j >= n)
                    continue;
                // The two columns keep their sum, and the giver doesn't fall below its own need. A
                // column that itself lacks pixels yields a negative value and is passed over.
                const int moved = qMin(need[k] - w[k], w[j] - need[j]);
                if (moved > 0) {
                    w[k] += moved;
                    w[j] -= moved;
                }
            }
        }
    }
    for (int k = 0; k < n; ++k)
        g->setColumnMinimumWidth(k, w[k]);
}

int WTermNetReportPage::widestCell(const QGridLayout *g, int column)
{
    int widest = 0;
    for (int i = 0; i < g->count(); ++i) {
        int row, col, rows, cols;
        g->getItemPosition(i, &row, &col, &rows, &cols);
        QWidget *cell = g->itemAt(i)->widget();
        // Cells spanning several columns are left out, as no single column owes their width. The
        // minimum width counts too, because reserveWidth stores its result there.
        if (cell && col == column && cols == 1)
            widest = qMax(widest, qMax(cell->minimumSizeHint().width(), cell->minimumWidth()));
    }
    return widest;
}

void WTermNetReportPage::reserveWidth(QLabel *value, const QString &shape)
{
    const QFontMetrics fm(value->font());
    QChar widest = QLatin1Char('0');
    for (char c = '1'; c <= '9'; ++c) {
        if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(c);
    }
    const QString shown = value->text();
    value->setText(QString(shape).replace(QLatin1Char('0'), widest));
    value->setMinimumWidth(value->sizeHint().width());
    value->setText(shown);
}

quint32 WTermNetReportPage::svcWord(const quint8 *record, int s, size_t field)
{
    return word(record, offsetof(TNetReport, svc) + size_t(s) * sizeof(TNetReportService) + field);
}

quint32 WTermNetReportPage::word(const quint8 *record, size_t offset)
{
    quint32 v;
    // Copied bytewise because offset need not be aligned. The four bytes are taken in host order,
    // and the caller must keep them within the record.
    std::memcpy(&v, record + offset, sizeof(v));
    return v;
}

QString WTermNetReportPage::txtU(quint32 v)
{
    return QString::number(v);
}

QString WTermNetReportPage::txtX(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

QString WTermNetReportPage::txtIp(quint32 v)
{
    return TNetIpv4::text(v);
}

QString WTermNetReportPage::txtMs(quint32 v)
{
    // 0x00018000 is 1.5 seconds and shows as 1500.00.
    const double s = (v >> 16) + (v & 0xFFFF) / 65536.0;
    return QString::number(s * 1000.0, 'f', 2);
}

QString WTermNetReportPage::txtPercent(quint8 v)
{
    // 128 shows as 50.00, and the largest byte, 255, as 99.61.
    return QString::number(v * 100.0 / 256.0, 'f', 2);
}

