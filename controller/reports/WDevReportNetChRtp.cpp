/*
 * Shows the addresses of both RTP directions and a table of port, SSRC and payload type for five
 * services. The constructor lays out the receive side, then the transmit side, using the same
 * service order for both. setReport walks the services by that index and gathers each row from the
 * receive port table and the service's own block.
 */
#include "controller/reports/WDevReportNetChRtp.h"

#include <QGridLayout>

#include "terminal/engine/TNetIpv4.h"
#include "ui/TDialogParts.h"

namespace {
// Service block offsets of the fields shown here.
const int TxPortAt = 0;
// These offsets count from the start of a service block, not from the record data; setReport adds
// the block's position.
const int TxSsrcAt = 4;
const int TxPtAt = 8;
const int RxSsrcAt = 44;
const int RxPtAt = 48;
} // namespace

void WDevReportNetChRtp::addRow3(QWidget *panel, const QString &caption, QLabel *a, QLabel *b, QLabel *c)
{
    // Any text a label already has is replaced here, so headings must be given their text after
    // this call, as the constructor does.
    for (QLabel *l : {a, b, c})
        l->setText(QStringLiteral("-"));
    TDialogParts::addGridRow(static_cast<QGridLayout *>(panel->layout()), new QLabel(caption, panel), {a, b, c},
                             RowHeight);
}

WDevReportNetChRtp::WDevReportNetChRtp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    QWidget *panel = newPanel();
    const QString address = tr("Адрес");
    auto *txHeading = new QLabel(panel);
    addRow3(panel, TDialogParts::bold(address + QStringLiteral(" Rx")), &rxAddr, txHeading, &txAddr);
    txHeading->setText(TDialogParts::bold(address + QStringLiteral(" Tx")));
    const QString services[Services] = {tr("Аудио") + QStringLiteral(":"), QStringLiteral("ARS:"),
                                        QStringLiteral("TMS:"), QStringLiteral("Location:"),
                                        QStringLiteral("Telemetry:")};
    // The label arrays decay to pointers, so the loop below fills the member labels themselves and
    // one body serves both sides.
    const struct
    {
        QString title;
        QLabel *port;
        QLabel *ssrc;
        QLabel *pt;
    } sides[] = {{tr("Приемник"), rxPort, rxSsrc, rxPt}, {tr("Передатчик"), txPort, txSsrc, txPt}};
    for (const auto &side : sides) {
        QLabel *cols[3] = {new QLabel(panel), new QLabel(panel), new QLabel(panel)};
        addRow3(panel, TDialogParts::bold(side.title), cols[0], cols[1], cols[2]);
        cols[0]->setText(TDialogParts::bold(tr("Порт")));
        cols[1]->setText(TDialogParts::bold(QStringLiteral("SSRC")));
        cols[2]->setText(TDialogParts::bold(QStringLiteral("PT")));
        for (int k = 0; k < Services; ++k)
            addRow3(panel, services[k], &side.port[k], &side.ssrc[k], &side.pt[k]);
    }
    finishPanel(panel, {0.25, 0.25, 0.25, 0.25}, QStringLiteral("RTP"));
}

void WDevReportNetChRtp::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    rxAddr.setText(TNetIpv4::text(dw(data, RxAddrAt)));
    txAddr.setText(TNetIpv4::text(dw(data, TxAddrAt)));
    for (int k = 0; k < Services; ++k) {
        // Blocks follow one another every 92 bytes: service 1 starts at 80 + 92 = 172, so its
        // transmit SSRC is read at 176.
        const quint8 *svc = data + ServicesAt + ServiceSize * k;
        // Receive ports are 16-bit words in a table outside the blocks; five of them from 66 end
        // at 76, where the transmit address begins. The transmit port below is a 32-bit value
        // inside the block.
        rxPort[k].setText(txtU(word(data, RxPortsAt + 2 * k)));
        txPort[k].setText(txtU(dw(svc, TxPortAt)));
        rxSsrc[k].setText(txtSsrc(dw(svc, RxSsrcAt)));
        txSsrc[k].setText(txtSsrc(dw(svc, TxSsrcAt)));
        rxPt[k].setText(txtU(dw(svc, RxPtAt)));
        txPt[k].setText(txtU(dw(svc, TxPtAt)));
    }
}
