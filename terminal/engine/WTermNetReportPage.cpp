#include "terminal/engine/WTermNetReportPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetReport.h"

namespace {
const int RowHeight = 20;
const int GridMargin = 2;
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
    const int row = g->rowCount();
    if (!text.isEmpty())
        g->addWidget(caption(grid, text), row, 0, Qt::AlignLeft);
    if (value) {
        if (auto *l = qobject_cast<QLabel *>(value))
            placeValue(l, row, 1);
        g->addWidget(value, row, 1, Qt::AlignLeft);
    }
    g->setRowMinimumHeight(row, RowHeight);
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
    const int w = contentsRect().width();
    for (int k = 0; k < fractions.size(); ++k)
        g->setColumnMinimumWidth(k, int(w * fractions[k] - 2));
    inner->setFixedHeight(inner->sizeHint().height());
    setObjectName(name);
    addWidget(inner);
}

quint32 WTermNetReportPage::svcWord(const quint8 *record, int s, size_t field)
{
    return word(record, offsetof(TNetReport, svc) + size_t(s) * sizeof(TNetReportService) + field);
}

quint32 WTermNetReportPage::word(const quint8 *record, size_t offset)
{
    quint32 v;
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
    const double s = (v >> 16) + (v & 0xFFFF) / 65536.0;
    return QString::number(s * 1000.0, 'f', 2);
}

QString WTermNetReportPage::txtPercent(quint8 v)
{
    return QString::number(v * 100.0 / 256.0, 'f', 2);
}

QString WTermNetReportPage::bold(const QString &text)
{
    return BoldStart + text + QStringLiteral("</b>");
}
