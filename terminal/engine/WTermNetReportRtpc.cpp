/*
 * Shows the stream counters and the RTCP sender and receiver report values of one service, chosen
 * by the page index. The constructor passes its labels to addRows, which creates the rows and
 * reserves their widths, and endGrid then fits the columns to these. The static helpers don't
 * touch the page's own members, so another page can build the same rows with its own labels and
 * translation context. setReport reads the words of its service block and formats them as
 * counters, percent, 16.16 values or NTP times.
 */
#include "terminal/engine/WTermNetReportRtpc.h"

#include <QCoreApplication>
#include <QGridLayout>

#include "terminal/engine/TNetReport.h"
#include "ui/TDialogParts.h"

namespace {
const quint32 SecondsPerYear = 31556926;
// Twelve of these months are ten seconds short of the year, so the month in txtNtp can reach 12.
const quint32 SecondsPerMonth = 2629743;
const char *const TabNames[] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
// The shared rows' texts, looked up in this page's context.
[[maybe_unused]] const char *const RowTexts[] = {
    QT_TRANSLATE_NOOP("WTermNetReportRtpc", "пакета"),   QT_TRANSLATE_NOOP("WTermNetReportRtpc", "пакетов"),
    QT_TRANSLATE_NOOP("WTermNetReportRtpc", "байт"),     QT_TRANSLATE_NOOP("WTermNetReportRtpc", "Потеряно"),
    QT_TRANSLATE_NOOP("WTermNetReportRtpc", "Джиттер"),  QT_TRANSLATE_NOOP("WTermNetReportRtpc", "Время"),
    QT_TRANSLATE_NOOP("WTermNetReportRtpc", "Время отч."),
};
} // namespace

void WTermNetReportRtpc::addRow2(QWidget *grid, const QString &c1, QLabel *v1, const QString &c2, QLabel *v2)
{
    auto *g = static_cast<QGridLayout *>(grid->layout());
    const int row = g->rowCount();
    if (v1)
        placeValue(v1, row, 1);
    if (v2)
        placeValue(v2, row, 3);
    // A missing value is an empty label; the labels are made in column order.
    QLabel *first = caption(grid, c1);
    // The first caption is made before the call because function arguments have no fixed order of
    // evaluation, whereas the braced list runs left to right.
    TDialogParts::addGridRow(g, first, {v1 ? v1 : new QLabel(grid), caption(grid, c2), v2 ? v2 : new QLabel(grid)},
                             TDialogParts::RowHeight);
}

void WTermNetReportRtpc::addRows(QWidget *g, const Labels &l, const char *context, const char *dlsr)
{
    auto text = [context](const char *s) { return QCoreApplication::translate(context, s); };
    const QString colon = QStringLiteral(":");
    const QString n = QStringLiteral("N ") + text("пакета") + colon;
    const QString rxPk = QStringLiteral("Rx ") + text("пакетов") + colon;
    const QString rxB = QStringLiteral("Rx ") + text("байт") + colon;
    const QString txPk = QStringLiteral("Tx ") + text("пакетов") + colon;
    const QString txB = QStringLiteral("Tx ") + text("байт") + colon;
    const QString lost = text("Потеряно") + colon;
    const QString jitter = text("Джиттер") + colon;
    const auto bold = [](const char *t) { return TDialogParts::bold(QLatin1String(t)); };
    addRow2(g, bold("RTP RX"), nullptr, bold("RTPC SR"), nullptr);
    addRow2(g, n, l.rxSeq, text("Время") + QStringLiteral(" NTP:"), l.srNtp);
    addRow2(g, jitter, l.rxJitter, text("Время") + QStringLiteral(" RTP:"), l.srRtp);
    addRow2(g, rxPk, l.rxPackets, txPk, l.srPackets);
    addRow2(g, rxB, l.rxBytes, txB, l.srOctets);
    addRow2(g, lost, l.rxLost, QString(), nullptr);
    addRow2(g, bold("RTP TX"), nullptr, bold("RTPC RR"), nullptr);
    addRow2(g, n, l.txSeq, n, l.rrHighest);
    addRow2(g, txPk, l.txPackets, lost, l.rrLost);
    addRow2(g, txB, l.txBytes, text("Потеряно") + QStringLiteral(" %:"), l.rrFraction);
    addRow2(g, QString(), nullptr, jitter, l.rrJitter);
    addRow2(g, QString(), nullptr, text("Время отч.") + colon, l.rrLsr);
    addRow2(g, QString(), nullptr, text(dlsr) + colon, l.rrDlsr);
    // This must precede endGrid, whose column fitting honours the reserved minimum widths. The
    // labels in l are dereferenced here, so none may be null, although addRow2 accepts null
    // values.
    reserveWidths({l.rxSeq, l.rxPackets, l.rxBytes, l.rxLost, l.srPackets, l.srOctets, l.txSeq, l.txPackets, l.txBytes,
                   l.rrHighest, l.rrLost},
                  {l.rxJitter, l.srRtp, l.rrJitter, l.rrDlsr}, {l.srNtp, l.rrLsr}, l.rrFraction);
}

// Months and days count from 0 and no part is padded. Seconds 2208988800 with fraction 0x80000000:
// 70 years leave 3980 seconds, which gives 1970:0:0:1:6:20,5000.
QString WTermNetReportRtpc::txtNtp(quint32 fraction, quint32 seconds)
{
    quint32 r = seconds;
    const quint32 year = r / SecondsPerYear + 1900;
    r %= SecondsPerYear;
    const quint32 month = r / SecondsPerMonth;
    r %= SecondsPerMonth;
    const quint32 day = r / 86400;
    r %= 86400;
    const quint32 hour = r / 3600;
    r %= 3600;
    const quint32 minute = r / 60;
    const quint32 second = r % 60;
    // The product needs 64 bits. A fraction of 4294967295 gives 10000, hence the five digits
    // reserved for this part.
    const quint64 f = quint64(fraction) * 10000u / 4294967295u;
    return QStringLiteral("%1:%2:%3:%4:%5:%6,%7")
        .arg(year).arg(month).arg(day).arg(hour).arg(minute).arg(second).arg(f);
}

QString WTermNetReportRtpc::txtFix16(quint32 v)
{
    // For example, 0x00028000 gives 2.5000.
    return QString::number((v >> 16) + (v & 0xFFFF) / 65536.0, 'f', 4);
}

void WTermNetReportRtpc::reserveWidths(const QList<QLabel *> &counters, const QList<QLabel *> &fix16,
                                       const QList<QLabel *> &ntp, QLabel *percent)
{
    // Ten-digit counters, 16.16 values, NTP times up to "2036:12:30:23:59:59,10000".
    for (QLabel *l : counters)
        reserveWidth(l, QStringLiteral("0000000000"));
    for (QLabel *l : fix16)
        reserveWidth(l, QStringLiteral("00000.0000"));
    for (QLabel *l : ntp)
        reserveWidth(l, QStringLiteral("0000:00:00:00:00:00,00000"));
    reserveWidth(percent, QStringLiteral("00.00"));
}

WTermNetReportRtpc::WTermNetReportRtpc(QWidget *tabs, int level, quint8 index)
    : WTermNetReportPage(tabs, level, index)
{
    QWidget *g = beginGrid();
    // Labels is filled by position and its members share one type, so a swapped pair would compile
    // and show values in the wrong rows.
    addRows(g, {&rxSeq, &srNtp, &rxJitter, &srRtp, &rxPackets, &srPackets, &rxBytes, &srBytes, &rxLost, &txSeq, &rrSeq,
                &txPackets, &rrLost, &txBytes, &rrLostPercent, &rrJitter, &rrLsr, &rrDlsr},
            "WTermNetReportRtpc", QT_TR_NOOP("Период отч."));
    endGrid(g, {0.15, 0.35, 0.15, 0.35}, QLatin1String(TabNames[index < 5 ? index : 0]));
    // Replaces the dash set through addRows, and stays until the first network record arrives.
    srNtp.setText(QStringLiteral("1970:0:0:10:34:21,9179"));
}

void WTermNetReportRtpc::setReport(quint8 id, const quint8 *r)
{
    // svcWord doesn't check the service number, so an index past the fifth service has to stop
    // here.
    if (id != NetRecord || index >= 5)
        return;
    const auto v = [r, this](size_t field) { return svcWord(r, index, field); };
    using S = TNetReportService;
    rxSeq.setText(txtU(v(offsetof(S, rxHighest))));
    srNtp.setText(txtNtp(v(offsetof(S, srNtpFrac)), v(offsetof(S, srNtpSec))));
    rxJitter.setText(txtFix16(v(offsetof(S, jitter))));
    srRtp.setText(txtFix16(v(offsetof(S, srRtp))));
    rxPackets.setText(txtU(v(offsetof(S, rxPackets))));
    srPackets.setText(txtU(v(offsetof(S, srPackets))));
    rxBytes.setText(txtU(v(offsetof(S, rxBytes))));
    srBytes.setText(txtU(v(offsetof(S, srOctets))));
    rxLost.setText(txtU(v(offsetof(S, rxLost))));
    txSeq.setText(txtU(v(offsetof(S, txSeq))));
    rrSeq.setText(txtU(v(offsetof(S, rbHighest))));
    txPackets.setText(txtU(v(offsetof(S, txPackets))));
    // One word carries both loss values: 0x40000010 means 16 packets lost and a fraction of 64,
    // shown as 25.00.
    const quint32 rb = v(offsetof(S, rbLost));
    rrLost.setText(txtU(rb & 0xFFFFFF));
    txBytes.setText(txtU(v(offsetof(S, txBytes))));
    rrLostPercent.setText(txtPercent(quint8(rb >> 24))); // the high byte of the word
    rrJitter.setText(txtFix16(v(offsetof(S, rbJitter))));
    const quint32 lsr = v(offsetof(S, rbLsr));
    // The word holds the low 16 bits of the seconds and the high 16 bits of the fraction. The date
    // part therefore stays at 1900:0:0, and 0x0E108000 shows as 1900:0:0:1:0:0,5000.
    rrLsr.setText(txtNtp(lsr << 16, lsr >> 16));
    rrDlsr.setText(txtFix16(v(offsetof(S, rbDlsr))));
}
