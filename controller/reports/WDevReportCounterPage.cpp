/*
 * Turns a table of captions and offsets into a panel and fills its value labels from a report.
 * build() records one offset per row and hands labels in order to the rows that are not headings.
 * showCounters() and valueOf() walk the same offsets, which keeps labels and rows matched.
 */
#include "controller/reports/WDevReportCounterPage.h"

#include "ui/TDialogParts.h"

WDevReportCounterPage::WDevReportCounterPage(QWidget *parent, int level, quint8 id, int block)
    : WDevReportPage(parent, level, id), block(block)
{
}

// The rows' texts, translated in this class's context.
const QList<WDevReportCounterPage::RowText> &WDevReportCounterPage::macRows()
{
    // QT_TR_NOOP just marks the text for translation; the shared table keeps the source texts, and
    // translated() looks them up when a page is built.
    static const QList<RowText> rows{
        {QT_TR_NOOP("Информация передатчика"), Heading},
        {QT_TR_NOOP("Отправлено пакетов"), 4},
        {QT_TR_NOOP("Отправлено данных, байт"), 0},
        {QT_TR_NOOP("Блокировано пакетов"), 8},
        {QT_TR_NOOP("Информация приемника"), Heading},
        {QT_TR_NOOP("Принято пакетов"), 16},
        {QT_TR_NOOP("Принято данных, байт"), 12},
        {QT_TR_NOOP("Пакетов с ошибками"), 20},
        {QT_TR_NOOP("Блокировано пакетов"), 24},
    };
    return rows;
}

const QList<WDevReportCounterPage::RowText> &WDevReportCounterPage::transportRows()
{
    // Rows stand in display order, not offset order: packets at 4 appear above bytes at 0.
    static const QList<RowText> rows{
        {QT_TR_NOOP("Информация передатчика"), Heading},
        {QT_TR_NOOP("Отправлено пакетов"), 4},
        {QT_TR_NOOP("Отправлено данных, байт"), 0},
        {QT_TR_NOOP("Информация приемника"), Heading},
        {QT_TR_NOOP("Принято пакетов"), 12},
        {QT_TR_NOOP("Принято данных, байт"), 8},
        {QT_TR_NOOP("Пакетов с ошибками"), 16},
        {QT_TR_NOOP("Блокировано пакетов"), 20},
    };
    return rows;
}

QList<WDevReportCounterPage::Row> WDevReportCounterPage::translated(const QList<RowText> &rows) const
{
    QList<Row> out;
    for (const RowText &r : rows) {
        const QString t = tr(r.text);
        out << Row{r.offset == Heading ? TDialogParts::bold(t) : t + QStringLiteral(":"), r.offset};
    }
    return out;
}

QList<WDevReportCounterPage::Row> WDevReportCounterPage::appRows(bool tcp) const
{
    const QString errors = tr("Пакетов с ошибками протокола");
    const QString blocked = tr("Блокировано пакетов");
    const QString sent = tr("Отправлено");
    const QString received = tr("Принято");
    const QString packets = tr("пакетов");
    const QString bytes = tr("данных, байт");
    const int first = tcp ? 8 : 0;   // block offset of the RTP/LCP error counter
    QList<Row> rows{{errors + QStringLiteral(" TCP:"), tcp ? 0 : int(Blank)},
                    {blocked + QStringLiteral(" TCP:"), tcp ? 4 : int(Blank)},
                    {errors + QStringLiteral(" RTP/LCP:"), first},
                    {blocked + QStringLiteral(" RTP/LCP:"), first + 4}};
    // Eight counters follow the two RTP/LCP ones, four bytes apart: with TCP they run from 16 to
    // 44, without it from 8 to 36.
    int off = first + 8;
    for (const QString &proto : {QStringLiteral(" XCMP "), QStringLiteral(" RTP/AUDIO ")})
        for (const QString &dir : {sent, received})
            for (const QString &what : {packets, bytes}) {
                rows << Row{dir + proto + what + QStringLiteral(":"), off};
                off += 4;
            }
    return rows;
}

// Call it once per page: a second call would append to offsets while the labels start again at 0.
void WDevReportCounterPage::build(const QList<Row> &rows, const QList<double> &fractions, const QString &name)
{
    QWidget *panel = newPanel();
    int k = 0;
    for (const Row &r : rows) {
        // Once all sixteen labels are used, a further row gets its caption without a value and is
        // stored as Heading, so later walks stay inside labels.
        if (r.offset == Heading || k == MaxRows) {
            addRow(panel, r.caption, nullptr);
            offsets << Heading;
            continue;
        }
        addValue(panel, r.caption, labels[k++]);
        offsets << r.offset;
    }
    finishPanel(panel, fractions, name);
}

// Headings count in the row number but own no label: with one heading on top, row 2 gives
// labels[0]. A row outside the table also gives nullptr.
QLabel *WDevReportCounterPage::valueOf(int row)
{
    int k = 0;
    for (int r = 0; r < offsets.size(); ++r) {
        if (offsets.at(r) == Heading)
            continue;
        if (r + 1 == row)
            return &labels[k];
        ++k;
    }
    return nullptr;
}

void WDevReportCounterPage::showCounters(const quint8 *blockStart)
{
    int k = 0;
    for (int off : offsets) {
        if (off == Heading)
            continue;
        // The page sets this label itself; k still advances, or the following counters would land
        // one label too early.
        if (off == Text) {
            ++k;
            continue;
        }
        labels[k++].setText(off == Blank ? QStringLiteral("-") : txtU(dw(blockStart, off)));
    }
}

void WDevReportCounterPage::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    // Table offsets are relative to block, so IP and UDP pages can share one table.
    showCounters(data + block);
}
