/*
 * Shows the first seven words of the network record's counters as rows in the same order. Caption
 * k, label k and counter k belong together, so moving a caption means moving its counter position
 * too.
 */
#include "terminal/engine/WTermNetReportTcp.h"

#include "terminal/engine/TNetReport.h"

WTermNetReportTcp::WTermNetReportTcp(QWidget *tabs, int level, quint8 index)
    : WTermNetReportPage(tabs, level, index)
{
    QWidget *g = beginGrid();
    const QString colon = QStringLiteral(":");
    const QString tcp = QStringLiteral(" TCP ");
    const QString xcmp = QStringLiteral(" XCMP ");
    const QString bytes = QStringLiteral(", ") + tr("байт") + colon;
    const QString captions[7] = {
        tr("Количество установленных") + tcp + tr("соединений") + colon,
        tr("Количество ошибок при") + tcp + tr("соединении") + colon,
        tr("Количество переданных") + xcmp + tr("пакетов") + colon,
        tr("Объем переданных") + xcmp + tr("пакетов") + bytes,
        tr("Количество принятых") + xcmp + tr("пакетов") + colon,
        tr("Объем принятых") + xcmp + tr("пакетов") + bytes,
        tr("Количество принятых пакетов с ошибками") + colon,
    };
    for (int k = 0; k < 7; ++k)
        addRow(g, captions[k], &values[k]);
    endGrid(g, {0.75, 0.25}, QStringLiteral("XCMP(TCP)"));
}

void WTermNetReportTcp::setReport(quint8 id, const quint8 *r)
{
    // Only a record whose id equals the page index is read, so the index must be the id of the
    // network record.
    if (id != index)
        return;
    for (int k = 0; k < 7; ++k)
        values[k].setText(txtU(word(r, offsetof(TNetReport, counters) + 4 * size_t(k))));
}
