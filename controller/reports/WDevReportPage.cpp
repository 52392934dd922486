/*
 * Gives report pages their common layout, number decoding and text formatting. A derived page
 * takes a grid from newPanel, adds rows, and calls finishPanel, which fits the columns, then the
 * height, and only then puts the panel on the page. Static helpers read words and double words
 * from raw record data and turn them into label text. Sizes are taken from the parent at
 * construction, and panels rely on them.
 */
#include "controller/reports/WDevReportPage.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "link/ByteOrder.h"
#include "terminal/engine/WTermNetReportPage.h"

namespace {
const int GridMargin = 2;
const int LineLess = 10;
const int LineHeight = 2;
const int PageStretch = 4;
const double AdcFullScale = 3.3;
const double AdcSteps = 4096.0;
const double DividerRatio = 6.76923076923077;
} // namespace

WDevReportPage::WDevReportPage(QWidget *parent, int level, quint8 id) : QWidget(nullptr), level(level), id(id)
{
    auto *v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setAlignment(Qt::AlignTop);
    const QSize size = parent ? parent->contentsRect().size() : QSize();
    // Equal minimum and maximum force the page to this size at once, so newPanel can already read
    // its width while a derived constructor runs.
    setMinimumSize(size);
    setMaximumSize(size);
    setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::ArrowCursor);
    setParent(parent);
    setLayout(v);
}

void WDevReportPage::addWidget(QWidget *w)
{
    // The cast relies on the constructor having installed a vertical box layout; the page must
    // keep that layout.
    static_cast<QVBoxLayout *>(layout())->addWidget(w, PageStretch);
}

void WDevReportPage::addLine()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, contentsRect().width() - LineLess, LineHeight);
    addWidget(line);
}

void WDevReportPage::addRow(QWidget *panel, const QString &caption, QWidget *value)
{
    TDialogParts::addGridRow(static_cast<QGridLayout *>(panel->layout()),
                             caption.isEmpty() ? nullptr : new QLabel(caption, panel), {value}, RowHeight);
}

void WDevReportPage::initBar(QProgressBar *bar, double width)
{
    bar->setMaximum(100);
    bar->setMinimum(0);
    bar->setValue(0);
    bar->setAlignment(Qt::AlignVCenter);
    bar->setFixedSize(int(width), RowHeight);
}

QString WDevReportPage::txtDiv50(quint16 v)
{
    return txtFixed(v / 50.0, 2);
}

QString WDevReportPage::txtVolt(quint16 adc)
{
    // Scales a 12-bit reading to 3.3 V and multiplies by the divider ratio: 2048 gives 1.65 *
    // 6.76923, shown as 11.1692.
    return txtFixed(adc * AdcFullScale * (1 / AdcSteps) * DividerRatio, 4);
}

QString WDevReportPage::txtLevel(quint8 v)
{
    switch (v) {
    case 0: return tr("Низкий");
    case 1: return tr("Высокий");
    default: return tr("Отключен");
    }
}

void WDevReportPage::unpackDw(const quint8 *src, quint32 *dst, quint16 bytes)
{
    // Bytes 34 12 78 56 are the words 0x1234 and 0x5678 and give 0x12345678. The length is in
    // bytes, and a remainder below 4 is not read.
    for (int i = 0; i < bytes / 4; ++i)
        dst[i] = quint32(getLe16(src + 4 * i)) << 16 | getLe16(src + 4 * i + 2);
}

quint32 WDevReportPage::dw(const quint8 *data, int offset)
{
    quint32 v = 0;
    unpackDw(data + offset, &v, 4);
    return v;
}

quint16 WDevReportPage::word(const quint8 *data, int offset)
{
    return getLe16(data + offset);
}


QWidget *WDevReportPage::newPanel()
{
    auto *panel = new QWidget(this);
    auto *g = new QGridLayout;
    panel->setFixedWidth(contentsRect().width());
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setCursor(Qt::ArrowCursor);
    panel->setLayout(g);
    return panel;
}

void WDevReportPage::finishPanel(QWidget *panel, const QList<double> &fractions, const QString &caption)
{
    auto *g = static_cast<QGridLayout *>(panel->layout());
    g->setContentsMargins(GridMargin, GridMargin, GridMargin, GridMargin);
    g->setHorizontalSpacing(GridMargin);
    g->setVerticalSpacing(GridMargin);
    // A caption or value wider than its column would be cut at the panel's
    // fixed width: it takes the pixels it lacks from columns with room.
    WTermNetReportPage::fitColumns(g, contentsRect().width(), fractions);
    // The height comes after the columns, because how captions wrap depends on the column widths.
    fitPanel(panel);
    setObjectName(caption);
    addWidget(panel);
}

void WDevReportPage::fitPanel(QWidget *panel)
{
    auto *g = static_cast<QGridLayout *>(panel->layout());
    // A caption wider than its column wraps; the rows' spacing then shrinks
    // until the panel fits in what the page has left.
    TDialogParts::wrapCaptions(g);
    // Wrapped captions make the height depend on the width. It is measured again after each
    // spacing change.
    const auto needed = [g, panel] {
        return g->hasHeightForWidth() ? g->totalHeightForWidth(panel->width()) : panel->sizeHint().height();
    };
    // The panel is not in the page layout yet, so the hint covers only what was added earlier: a
    // 300 pixel page with 120 used leaves 180.
    const int room = height() - layout()->sizeHint().height();
    // Spacing drops one pixel at a time and stops at 0, so a panel that is still too tall keeps
    // its full height. A page without height skips the loop.
    for (int spacing = g->verticalSpacing(); height() > 0 && spacing > 0 && needed() > room; --spacing)
        g->setVerticalSpacing(spacing - 1);
    panel->setFixedHeight(needed());
}

void WDevReportPage::addValue(QWidget *panel, const QString &caption, QLabel &value)
{
    // The label may be a member of the page. Members are destroyed before the QWidget base deletes
    // its children, and a destroyed child leaves its parent, so Qt does not delete it again.
    value.setText(QStringLiteral("-"));
    addRow(panel, caption, &value);
}

void WDevReportPage::addBar(QWidget *panel, const QString &caption, QProgressBar &bar, double width)
{
    initBar(&bar, width);
    addRow(panel, caption, &bar);
}
