/*
 * Common base of the port pages: it turns row descriptions into widgets and repaints them from
 * each record. The builders call field(), which creates a widget by the row's kind and stores the
 * pair in fields; setReport() later walks that list and show() reads the row's offsets to update
 * the widget. A page therefore only describes its rows in its constructor, and no widget has to be
 * known by name.
 */
#include "controller/diagnostics/WDevReportPortPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include "link/TDevTick.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/panels/TGraphicsLed.h"
#include "ui/TDialogParts.h"
#include "ui/TLevels.h"

namespace {
const double LedShare = 0.35;
const double SingleShare = 0.125;
const int LedH = 20;
const int Row8 = 8;
const int IpChannelMaskAt = 30;
const int SyncAt = 40;
const int PercentMax = 100;
const int GmStates = 7;
}

WDevReportPortPage::WDevReportPortPage(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
}

// Percentage of size, rounded down: 50 of 200 gives 25, and 201 of 200 still gives 100. Anything
// above 100 gives -1, on which show() leaves the bar at its last value.
int WDevReportPortPage::load(quint16 fill, quint16 size)
{
    if (size == 0)
        return 0;   // no division by a size of 0
    // Unsigned 32-bit arithmetic holds the largest product, 65535 * 100.
    const quint32 v = quint32(fill) * 100u / size;
    return v > quint32(PercentMax) ? -1 : int(v);
}

QString WDevReportPortPage::gmState(quint16 v)
{
    struct State
    {
        const char *word;
        const char *suffix;
    };
    // Indexed by the state value, so the order is that of the record. Value 2 reads "Включение 1":
    // the number in the suffix is a step within the phase, not the value.
    static const State states[GmStates] = {
        {QT_TR_NOOP("Отключено"), " ]"},      {QT_TR_NOOP("Включение"), " 0 ]"},  {QT_TR_NOOP("Включение"), " 1 ]"},
        {QT_TR_NOOP("Включение"), " 2 ]"},    {QT_TR_NOOP("Готов к работе"), " ]"}, {QT_TR_NOOP("Выключение"), " 0 ]"},
        {QT_TR_NOOP("Выключение"), " 1 ]"}};
    if (v >= GmStates)
        return QStringLiteral("-");
    return QStringLiteral("  [ ") + tr(states[v].word) + QLatin1String(states[v].suffix);
}

QString WDevReportPortPage::tcpState(quint16 v)
{
    // Indexed by the state value; a value past the end of the table reads "Error".
    static const char *const states[] = {"Listen",   "SynSent",  "SynRecv",   "Connected", "FinWait1",
                                         "FinWait2", "CloseWait", "LastAck", "Close"};
    return QLatin1String(v < sizeof states / sizeof states[0] ? states[v] : "Error");
}

// The block that opens a port page. The mode is a fixed text and does not change with records; the
// two rows below it read the same offsets on each page that has a head.
void WDevReportPortPage::buildHead(const QString &mode)
{
    QWidget *block = newBlock();
    addRow(block, tr("Режим интерфейса") + QStringLiteral(":"), field({Fixed, mode, 0}, block));
    addRow(block, tr("Подключение к IP каналам") + QStringLiteral(":"),
           field({Leds, QString(), IpChannelMaskAt}, block));
    addRow(block, tr("Счетчик сброса синхронизации IP каналов") + QStringLiteral(":"),
           field({Signed, QString(), SyncAt}, block));
    finishBlock(block);
    addLine();
}

void WDevReportPortPage::buildBlock(const QList<Row> &rows, const QString &name)
{
    QWidget *block = newBlock();
    // Checked once while building, so the choice of rows stays as it was when the page was made.
    const bool full = TLevels::unlocks(level, TLevelFeature::Full);
    for (const Row &r : rows) {
        // A heading gets no field, hence nothing of it is touched when a record arrives.
        if (r.kind == Heading)
            addRow(block, TDialogParts::bold(r.caption), nullptr);
        else if (r.level10 && !full)
            unplaced(r);
        else
            addRow(block, r.caption + QStringLiteral(":"), field(r, block));
    }
    finishPanel(block, {0.6, 0.4}, name);
}

void WDevReportPortPage::buildGrid(const QList<CellRow> &rows, const QList<double> &fractions, const QString &name)
{
    QWidget *block = newBlock();
    auto *g = static_cast<QGridLayout *>(block->layout());
    // The first share belongs to the caption column, so three shares leave two value columns.
    const int columns = fractions.size() - 1;
    for (const CellRow &r : rows) {
        const int row = g->rowCount();
        if (!r.caption.isEmpty())
            g->addWidget(new QLabel(r.caption, block), row, 0, Qt::AlignLeft);
        // A lone cell spans all value columns, which gives a long value the full width.
        if (r.cells.size() == 1) {
            g->addWidget(field(r.cells.first(), block), row, 1, 1, columns, Qt::AlignLeft);
        } else {
            for (int c = 0; c < r.cells.size(); ++c)
                g->addWidget(field(r.cells.at(c), block), row, 1 + c, Qt::AlignLeft);
        }
        g->setRowMinimumHeight(row, RowHeight);
    }
    finishPanel(block, fractions, name);
}

// Creates the widget for a row and registers it for updates. The kind decides the widget class,
// and show() casts by the same kind, so a new kind must be handled alike in both. Text kinds start
// as "-" until the first record.
QWidget *WDevReportPortPage::field(const Row &r, QWidget *block)
{
    // LEDs and bars are sized from the page width at the time of building.
    const double w = contentsRect().width();
    QWidget *f = nullptr;
    switch (r.kind) {
    case Leds: f = new TGraphicsLed(block, LedShare * w, LedH, Row8, true); break;
    case Led:
    case Active: f = new TGraphicsLed(block, LedShare * w * SingleShare, LedH, 1, false); break;
    case Leds3: f = new TGraphicsLed(block, LedShare * w / 3, LedH, 3, false); break;
    case Load: {
        auto *bar = new QProgressBar;
        initBar(bar, LedShare * w);
        f = bar;
        break;
    }
    case Fixed: f = new QLabel(r.caption); break;
    default: f = new QLabel(QStringLiteral("-")); break;
    }
    // Stores a copy of the row with a plain pointer, so the widget must stay alive as long as
    // records are shown.
    fields.append({r, f});
    return f;
}

// A row withheld for the level still gets its field and is updated, but hidden. The page becomes
// its parent because no layout will take it, and a bar made without a parent would otherwise
// belong to nobody.
void WDevReportPortPage::unplaced(const Row &r)
{
    QWidget *f = field(r, this);
    f->setParent(this);
    f->hide();
}

void WDevReportPortPage::setReport(quint8 rid, const quint8 *record)
{
    if (rid != id)
        return;
    for (const Field &f : fields)
        show(f, record);
}

// Works in two stages: LED and bar kinds are finished in the first switch, and the rest produce a
// text for the label at the end.
void WDevReportPortPage::show(const Field &f, const quint8 *rec)
{
    const Row &r = f.row;
    switch (r.kind) {
    case Leds:
    case Leds3: {
        auto *leds = static_cast<TGraphicsLed *>(f.w);
        const quint16 bits = word(rec, r.at);
        // Bit i drives LED i, and bits beyond the LED count are ignored. That lets an eight-LED
        // row share its word with a single LED on bit 8.
        for (quint8 i = 0; i < leds->count(); ++i)
            leds->setLed(i, bits & (1u << i));
        return;
    }
    case Led: static_cast<TGraphicsLed *>(f.w)->setLed(0, word(rec, r.at) & (1u << r.bit)); return;
    case Active: static_cast<TGraphicsLed *>(f.w)->setLed(0, word(rec, r.at) != 0); return;
    case Load: {
        const int v = load(word(rec, r.at), word(rec, r.at2));
        if (v >= 0)
            static_cast<QProgressBar *>(f.w)->setValue(v);
        return;
    }
    default: break;
    }
    QString text;
    switch (r.kind) {
    // The same four bytes are read as for Unsigned, but taken as a signed number, so the sync
    // counter can show below zero.
    case Signed: text = QString::number(qint32(dw(rec, r.at))); break;
    case Unsigned: text = txtU(dw(rec, r.at)); break;
    case Volt: text = txtVolt(word(rec, r.at)); break;
    case VoltBracket: text = QStringLiteral("  [ ") + txtVolt(word(rec, r.at)) + QStringLiteral(" ]"); break;
    case Div50: text = txtDiv50(word(rec, r.at)); break;
    case ContactLevel: {
        const quint16 bit = quint16(1u << r.bit);
        // The bit is looked up in the low mask first, then in the high one: 0 for low, 1 for high,
        // 2 when neither has it. If both have it, low wins.
        text = txtLevel((word(rec, r.at) & bit) ? 0 : (word(rec, r.at2) & bit) ? 1 : 2);
        break;
    }
    case GmState: text = gmState(word(rec, r.at)); break;
    case TcpState: text = tcpState(word(rec, r.at)); break;
    case Address:
        text = TNetIpv4::text(dw(rec, r.at)) + QStringLiteral(" [") + QString::number(word(rec, r.at2))
               + QLatin1Char(']');
        break;
    // The first word is the whole part and the next one a fraction in 1/65536: words 1 and 16384
    // give 1.25.
    case Delay: text = txtFixed(word(rec, r.at) + word(rec, r.at + 2) / 65536.0, 4); break;
    case Timer31: text = txtFixed(dw(rec, r.at) * TDevTick::Ms / 1000, 4); break;
    // Fixed labels end here and keep the caption they were created with.
    default: return;
    }
    static_cast<QLabel *>(f.w)->setText(text);
}
