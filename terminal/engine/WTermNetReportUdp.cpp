/*
 * Shows five consecutive counters of the network record, one row each. The constructor sets the
 * captions and setReport fills the labels, both by the same position k.
 */
#include "terminal/engine/WTermNetReportUdp.h"

#include "terminal/engine/TNetReport.h"

namespace {
const size_t FirstCounter = 11; // counters 11..15
} // namespace

WTermNetReportUdp::WTermNetReportUdp(QWidget *tabs, int level, quint8 index)
    : WTermNetReportPage(tabs, level, index)
{
    QWidget *g = beginGrid();
    const QString colon = QStringLiteral(":");
    const QString udp = QStringLiteral(" UDP ");
    const QString captions[5] = {
        tr("Количество отправленных пакетов") + udp + tr("служб") + colon,
        tr("Объем отправленных пакетов") + udp + tr("служб") + QStringLiteral(", ") + tr("байт") + colon,
        tr("Количество принятых пакетов") + udp + tr("служб") + colon,
        tr("Объем принятых пакетов") + udp + tr("служб") + QStringLiteral(", ") + tr("байт") + colon,
        tr("Количество пакетов") + udp + tr("служб с ошибками") + colon,
    };
    for (int k = 0; k < 5; ++k)
        addRow(g, captions[k], &values[k]);
    endGrid(g, {0.75, 0.25}, tr("Службы") + QStringLiteral("(UDP)"));
}

void WTermNetReportUdp::setReport(quint8 id, const quint8 *r)
{
    if (id != index)
        return;
    // Row 0 is read 4 * 11 = 44 bytes into the counters and row 4 at 60 bytes, so the caption
    // order has to follow the record.
    for (int k = 0; k < 5; ++k)
        values[k].setText(txtU(word(r, offsetof(TNetReport, counters) + 4 * (FirstCounter + size_t(k)))));
}
