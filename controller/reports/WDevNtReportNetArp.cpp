/*
 * Shows sixteen ARP records of a report as rows of number, address, MAC and time. The constructor
 * lays the labels out once; setReport() then rewrites their texts in place, taking the MAC through
 * txtMac().
 */
#include "controller/reports/WDevNtReportNetArp.h"

#include <QGridLayout>

#include "terminal/engine/TNetIpv4.h"
#include "ui/TDialogParts.h"

namespace {
// Entry k starts at 28 + 12 * k, so the last one starts at 208 and the data must reach offset 219.
const int Table = 28;
const int EntrySize = 12;
const int TimeAt = 4;
const int MacAt = 6;
const int MacBytes = 6;
const Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

WDevNtReportNetArp::WDevNtReportNetArp(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    QWidget *panel = newPanel();
    auto *g = static_cast<QGridLayout *>(panel->layout());
    int col = 0;
    for (const char *h : {"N", "IP", "MAC", "Time"})
        g->addWidget(new QLabel(TDialogParts::bold(QString::fromLatin1(h)), panel), 0, col++, Centre);
    // Row 0 holds the column titles, so entry k goes to grid row k + 1.
    for (int k = 0; k < Entries; ++k) {
        Entry &e = entries[k];
        e.ip.setText(QStringLiteral("000.000.000.000"));
        e.mac.setText(QStringLiteral("00:00:00:00:00:00"));
        e.time.setText(QStringLiteral("0000"));
        g->addWidget(new QLabel(QString::number(k + 1), panel), k + 1, 0, Centre);
        g->addWidget(&e.ip, k + 1, 1, Centre);
        g->addWidget(&e.mac, k + 1, 2, Centre);
        g->addWidget(&e.time, k + 1, 3, Centre);
    }
    finishPanel(panel, {}, QStringLiteral("ARP"));
}

// Prints bytes 7, 6, 9, 8, 11 and 10 of the record in that order, each as two upper-case hex
// digits.
QString WDevNtReportNetArp::txtMac(const quint8 *entry)
{
    QString s;
    for (int i = 0; i < MacBytes; ++i) {
        // Each word of the record holds its two bytes swapped.
        const quint8 b = entry[MacAt + (i ^ 1)];
        s += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        if (i + 1 < MacBytes)
            s += QLatin1Char(':');
    }
    return s;
}

void WDevNtReportNetArp::setReport(quint8 id, const quint8 *data)
{
    // A report with another id leaves the page as it is.
    if (id != this->id)
        return;
    for (int k = 0; k < Entries; ++k) {
        const quint8 *entry = data + Table + EntrySize * k;
        entries[k].ip.setText(TNetIpv4::text(dw(entry, 0)));
        entries[k].time.setText(txtU(word(entry, TimeAt)));
        entries[k].mac.setText(txtMac(entry));
    }
}
