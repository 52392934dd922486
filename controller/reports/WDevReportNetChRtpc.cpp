#include "controller/reports/WDevReportNetChRtpc.h"

#include "controller/reports/WDevReportNetChRtp.h"
#include "terminal/engine/WTermNetReportRtpc.h"

namespace {
const char *const Names[WDevReportNetChRtpc::Services] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
// The initial sender report time: 0x83AB03A1 seconds, 0xEB020B3A fraction.
const quint64 InitialNtp = 0x83AB03A1EB020B3Aull;
const int Fields = 23;
// Service block offsets.
enum : int {
    TxSeq = 12, TxPackets = 16, TxBytes = 20, RrLost = 24, RrHighest = 28, RrJitter = 32, RrLsr = 36,
    RrDlsr = 40, RxSeq = 52, RxPackets = 56, RxLost = 60, RxJitter = 64, RxBytes = 68, SrNtpSec = 72,
    SrNtpFrac = 76, SrRtp = 80, SrPackets = 84, SrOctets = 88
};
} // namespace

void WDevReportNetChRtpc::addRowPair(QWidget *panel, const QString &caption1, QLabel *value1,
                                     const QString &caption2, QLabel *value2)
{
    WTermNetReportRtpc::addRow2(panel, caption1, value1, caption2, value2);
}

QString WDevReportNetChRtpc::txtFix16(quint32 v)
{
    return WTermNetReportRtpc::txtFix16(v);
}

QString WDevReportNetChRtpc::txtNtp(quint64 t)
{
    return WTermNetReportRtpc::txtNtp(quint32(t), quint32(t >> 32));
}

WDevReportNetChRtpc::WDevReportNetChRtpc(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    const QString colon = QStringLiteral(":");
    const QString n = QStringLiteral("N ") + tr("пакета") + colon;
    const QString rxPk = QStringLiteral("Rx ") + tr("пакетов") + colon;
    const QString rxB = QStringLiteral("Rx ") + tr("байт") + colon;
    const QString txPk = QStringLiteral("Tx ") + tr("пакетов") + colon;
    const QString txB = QStringLiteral("Tx ") + tr("байт") + colon;
    const QString lost = tr("Потеряно") + colon;
    const QString jitter = tr("Джиттер") + colon;
    QWidget *panel = newPanel();
    addRowPair(panel, QStringLiteral("<b><bold>RTP RX</b>"), nullptr, QStringLiteral("<b><bold>RTPC SR</b>"), nullptr);
    addRowPair(panel, n, &rxSeq, tr("Время") + QStringLiteral(" NTP:"), &srNtp);
    addRowPair(panel, jitter, &rxJitter, tr("Время") + QStringLiteral(" RTP:"), &srRtp);
    addRowPair(panel, rxPk, &rxPackets, txPk, &srPackets);
    addRowPair(panel, rxB, &rxBytes, txB, &srOctets);
    addRowPair(panel, lost, &rxLost, QString(), nullptr);
    addRowPair(panel, QStringLiteral("<b><bold>RTP TX</b>"), nullptr, QStringLiteral("<b><bold>RTPC RR</b>"), nullptr);
    addRowPair(panel, n, &txSeq, n, &rrHighest);
    addRowPair(panel, txPk, &txPackets, lost, &rrLost);
    addRowPair(panel, txB, &txBytes, tr("Потеряно") + QStringLiteral(" %:"), &rrFraction);
    addRowPair(panel, QString(), nullptr, jitter, &rrJitter);
    addRowPair(panel, QString(), nullptr, tr("Время отч.") + colon, &rrLsr);
    addRowPair(panel, QString(), nullptr, tr("Задержка отч.") + colon, &rrDlsr);
    WTermNetReportRtpc::reserveWidths({&rxSeq, &rxPackets, &rxBytes, &rxLost, &srPackets, &srOctets, &txSeq,
                                       &txPackets, &txBytes, &rrHighest, &rrLost},
                                      {&rxJitter, &srRtp, &rrJitter, &rrDlsr}, {&srNtp, &rrLsr}, &rrFraction);
    finishPanel(panel, {0.15, 0.35, 0.15, 0.35}, QString::fromLatin1(Names[id % Services]));
    srNtp.setText(txtNtp(InitialNtp));
}

void WDevReportNetChRtpc::setReport(quint8 id, const quint8 *data)
{
    // Every page takes the channel report; its own id is the service index.
    if (id != NetId)
        return;
    quint32 v[Fields];
    unpackDw(data + WDevReportNetChRtp::ServicesAt + WDevReportNetChRtp::ServiceSize * (this->id % Services), v,
             sizeof v);
    const auto at = [&v](int offset) { return v[offset / 4]; };
    rxSeq.setText(txtU(at(RxSeq)));
    rxJitter.setText(txtFix16(at(RxJitter)));
    rxPackets.setText(txtU(at(RxPackets)));
    rxBytes.setText(txtU(at(RxBytes)));
    rxLost.setText(txtU(at(RxLost)));
    srNtp.setText(txtNtp(quint64(at(SrNtpSec)) << 32 | at(SrNtpFrac)));
    srRtp.setText(txtFix16(at(SrRtp)));
    srPackets.setText(txtU(at(SrPackets)));
    srOctets.setText(txtU(at(SrOctets)));
    txSeq.setText(txtU(at(TxSeq)));
    txPackets.setText(txtU(at(TxPackets)));
    txBytes.setText(txtU(at(TxBytes)));
    rrHighest.setText(txtU(at(RrHighest)));
    const quint32 rb = at(RrLost);
    rrLost.setText(txtU(rb & 0xFFFFFF));
    rrFraction.setText(txtFixed((rb >> 24) * 100.0 / 256.0, 2));
    rrJitter.setText(txtFix16(at(RrJitter)));
    rrLsr.setText(txtNtp(quint64(at(RrLsr)) << 16));
    rrDlsr.setText(txtFix16(at(RrDlsr)));
}
