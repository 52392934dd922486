#include "terminal/engine/WTermNetReportRtp.h"

#include <QGridLayout>

#include "terminal/engine/TNetReport.h"

namespace {
const int RowHeight = 20;
} // namespace

void WTermNetReportRtp::addRow3(QWidget *grid, const QString &text, QLabel *v1, QLabel *v2, QLabel *v3)
{
    auto *g = static_cast<QGridLayout *>(grid->layout());
    const int row = g->rowCount();
    if (!text.isEmpty())
        g->addWidget(caption(grid, text), row, 0, Qt::AlignLeft);
    if (v1) {
        placeValue(v1, row, 1);
        if (!v2 && !v3)
            g->addWidget(v1, row, 1, 1, 3, Qt::AlignLeft);
        else
            g->addWidget(v1, row, 1, Qt::AlignLeft);
    }
    if (v2) {
        placeValue(v2, row, 2);
        g->addWidget(v2, row, 2, Qt::AlignLeft);
    }
    if (v3) {
        placeValue(v3, row, 3);
        g->addWidget(v3, row, 3, Qt::AlignLeft);
    }
    g->setRowMinimumHeight(row, RowHeight);
}

void WTermNetReportRtp::headerRow(QWidget *grid, const QString &text, QLabel *h)
{
    addRow3(grid, bold(text), &h[0], &h[1], &h[2]);
    const QString heads[3] = {bold(tr("Порт")), QStringLiteral("<b><bold>SSRC</b>"),
                              QStringLiteral("<b><bold>PT</b>")};
    for (int k = 0; k < 3; ++k) {
        h[k].setTextFormat(Qt::RichText);
        h[k].setText(heads[k]);
        h[k].setObjectName(QString());
    }
}

WTermNetReportRtp::WTermNetReportRtp(QWidget *tabs, int level, quint8 index)
    : WTermNetReportPage(tabs, level, index)
{
    QWidget *g = beginGrid();
    const QString services[Services] = {tr("Аудио") + QStringLiteral(":"), QStringLiteral("ARS:"),
                                        QStringLiteral("TMS:"), QStringLiteral("Location:"),
                                        QStringLiteral("Telemetry:")};
    addRow3(g, bold(tr("Адрес") + QStringLiteral(" Rx")), &addrRx, &headAddrTx, &addrTx);
    headAddrTx.setTextFormat(Qt::RichText);
    headAddrTx.setText(bold(tr("Адрес") + QStringLiteral(" Tx")));
    headAddrTx.setObjectName(QString());
    headerRow(g, tr("Приемник"), headRx);
    for (int s = 0; s < Services; ++s)
        addRow3(g, services[s], &rxPort[s], &rxSsrc[s], &rxPt[s]);
    headerRow(g, tr("Передатчик"), headTx);
    for (int s = 0; s < Services; ++s)
        addRow3(g, services[s], &txPort[s], &txSsrc[s], &txPt[s]);
    endGrid(g, {0.25, 0.25, 0.25, 0.25}, QStringLiteral("RTP"));
}

void WTermNetReportRtp::setReport(quint8 id, const quint8 *r)
{
    if (id != index)
        return;
    addrRx.setText(txtIp(word(r, offsetof(TNetReport, localIp))));
    addrTx.setText(txtIp(word(r, offsetof(TNetReport, peerIp))));
    for (int s = 0; s < Services; ++s) {
        const size_t at = offsetof(TNetReport, localPort) + 2 * size_t(s);
        rxPort[s].setText(QString::number(quint16(r[at] | (r[at + 1] << 8))));
        rxSsrc[s].setText(txtX(svcWord(r, s, offsetof(TNetReportService, ownSsrc))));
        rxPt[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, ownPt))));
        txPort[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, remotePort))));
        txSsrc[s].setText(txtX(svcWord(r, s, offsetof(TNetReportService, remoteSsrc))));
        txPt[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, remotePt))));
    }
}
