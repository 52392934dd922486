/*
 * Lays out a four-column table of addresses and per-service RTP parameters and fills it from the
 * network record. The receiver half shows the local side of each stream, the transmitter half the
 * remote side. Row s of either half and service block s of the record belong together, so the
 * caption order in the constructor must follow the record.
 */
#include "terminal/engine/WTermNetReportRtp.h"

#include <QGridLayout>

#include "terminal/engine/TNetReport.h"
#include "ui/TDialogParts.h"

void WTermNetReportRtp::addRow3(QWidget *grid, const QString &text, QLabel *v1, QLabel *v2, QLabel *v3)
{
    auto *g = static_cast<QGridLayout *>(grid->layout());
    const int row = g->rowCount();
    int column = 1;
    for (QLabel *v : {v1, v2, v3}) {
        if (v)
            placeValue(v, row, column);
        // Counted even for a missing value, so a label's object name keeps its true column.
        ++column;
    }
    // A lone first value spans the three value columns.
    TDialogParts::addGridRow(g, text.isEmpty() ? nullptr : caption(grid, text), {v1, v2, v3},
                             TDialogParts::RowHeight, !v2 && !v3 ? 3 : 1);
}

void WTermNetReportRtp::headerRow(QWidget *grid, const QString &text, QLabel *h)
{
    // addRow3 goes first: it writes a dash and an object name into each label, which the loop
    // below replaces with the heading and an empty name.
    addRow3(grid, TDialogParts::bold(text), &h[0], &h[1], &h[2]);
    const QString heads[3] = {TDialogParts::bold(tr("Порт")), TDialogParts::bold(QStringLiteral("SSRC")),
                              TDialogParts::bold(QStringLiteral("PT"))};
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
    addRow3(g, TDialogParts::bold(tr("Адрес") + QStringLiteral(" Rx")), &addrRx, &headAddrTx, &addrTx);
    headAddrTx.setTextFormat(Qt::RichText);
    headAddrTx.setText(TDialogParts::bold(tr("Адрес") + QStringLiteral(" Tx")));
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
    // The record id is matched against the page index, so the index must be the id of the network
    // record for the offsets below to fit.
    if (id != index)
        return;
    addrRx.setText(txtIp(word(r, offsetof(TNetReport, localIp))));
    addrTx.setText(txtIp(word(r, offsetof(TNetReport, peerIp))));
    for (int s = 0; s < Services; ++s) {
        // Local ports are packed 16-bit values, low byte first: bytes 0x30 0x75 give 30000. Remote
        // ports are full words in the service block.
        const size_t at = offsetof(TNetReport, localPort) + 2 * size_t(s);
        rxPort[s].setText(QString::number(quint16(r[at] | (r[at + 1] << 8))));
        rxSsrc[s].setText(txtX(svcWord(r, s, offsetof(TNetReportService, ownSsrc))));
        rxPt[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, ownPt))));
        txPort[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, remotePort))));
        txSsrc[s].setText(txtX(svcWord(r, s, offsetof(TNetReportService, remoteSsrc))));
        txPt[s].setText(txtU(svcWord(r, s, offsetof(TNetReportService, remotePt))));
    }
}
