#include "controller/reports/WDevReportCounterPage.h"

#include <QCoreApplication>

#include "ui/TDialogParts.h"

WDevReportCounterPage::WDevReportCounterPage(QWidget *parent, int level, quint8 id, int block)
    : WDevReportPage(parent, level, id), block(block)
{
}

// The rows' texts are marked in the context of each page that shows them.
const QList<WDevReportCounterPage::RowText> &WDevReportCounterPage::macRows()
{
    static const QList<RowText> rows{
        {"Информация передатчика", Heading},
        {"Отправлено пакетов", 4},
        {"Отправлено данных, байт", 0},
        {"Блокировано пакетов", 8},
        {"Информация приемника", Heading},
        {"Принято пакетов", 16},
        {"Принято данных, байт", 12},
        {"Пакетов с ошибками", 20},
        {"Блокировано пакетов", 24},
    };
    return rows;
}

const QList<WDevReportCounterPage::RowText> &WDevReportCounterPage::transportRows()
{
    static const QList<RowText> rows{
        {"Информация передатчика", Heading},
        {"Отправлено пакетов", 4},
        {"Отправлено данных, байт", 0},
        {"Информация приемника", Heading},
        {"Принято пакетов", 12},
        {"Принято данных, байт", 8},
        {"Пакетов с ошибками", 16},
        {"Блокировано пакетов", 20},
    };
    return rows;
}

QList<WDevReportCounterPage::Row> WDevReportCounterPage::translated(const QList<RowText> &rows) const
{
    // Translated in the context of the page that shows them.
    const char *context = metaObject()->className();
    QList<Row> out;
    for (const RowText &r : rows) {
        const QString t = QCoreApplication::translate(context, r.text);
        out << Row{r.offset == Heading ? TDialogParts::bold(t) : t + QStringLiteral(":"), r.offset};
    }
    return out;
}

QList<WDevReportCounterPage::Row> WDevReportCounterPage::appRows(bool tcp) const
{
    const char *context = metaObject()->className();
    auto text = [context](const char *s) { return QCoreApplication::translate(context, s); };
    const QString errors = text("Пакетов с ошибками протокола");
    const QString blocked = text("Блокировано пакетов");
    const QString sent = text("Отправлено");
    const QString received = text("Принято");
    const QString packets = text("пакетов");
    const QString bytes = text("данных, байт");
    const int first = tcp ? 8 : 0;   // block offset of the RTP/LCP error counter
    QList<Row> rows{{errors + QStringLiteral(" TCP:"), tcp ? 0 : int(Blank)},
                    {blocked + QStringLiteral(" TCP:"), tcp ? 4 : int(Blank)},
                    {errors + QStringLiteral(" RTP/LCP:"), first},
                    {blocked + QStringLiteral(" RTP/LCP:"), first + 4}};
    int off = first + 8;
    for (const QString &proto : {QStringLiteral(" XCMP "), QStringLiteral(" RTP/AUDIO ")})
        for (const QString &dir : {sent, received})
            for (const QString &what : {packets, bytes}) {
                rows << Row{dir + proto + what + QStringLiteral(":"), off};
                off += 4;
            }
    return rows;
}

void WDevReportCounterPage::build(const QList<Row> &rows, const QList<double> &fractions, const QString &name)
{
    QWidget *panel = newPanel();
    int k = 0;
    for (const Row &r : rows) {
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
    showCounters(data + block);
}
