/*
 * Shows the packet counters and the sender and receiver report figures of one RTP service. The
 * page id selects the service, both for the tab caption and for the block that setReport reads,
 * while the record id only has to be the network one. The row layout and the fixed point and time
 * formatting are shared with the terminal's RTCP report. setReport unpacks the whole block once
 * and then picks fields by byte offset.
 */
#include "controller/reports/WDevReportNetChRtpc.h"

#include "controller/reports/WDevReportNetChRtp.h"
#include "terminal/engine/WTermNetReportRtpc.h"

namespace {
const char *const Names[WDevReportNetChRtpc::Services] = {"AUD", "ARS", "TMS", "LOC", "TEL"};
// The initial sender report time: 0x83AB03A1 seconds, 0xEB020B3A fraction.
const quint64 InitialNtp = 0x83AB03A1EB020B3Aull;
// 23 values of 4 bytes make exactly the 92 bytes of a service block.
const int Fields = 23;
// Service block offsets (an enum without a stated type: lupdate misreads one
// at namespace scope).
enum {
    TxSeq = 12, TxPackets = 16, TxBytes = 20, RrLost = 24, RrHighest = 28, RrJitter = 32, RrLsr = 36,
    RrDlsr = 40, RxSeq = 52, RxPackets = 56, RxLost = 60, RxJitter = 64, RxBytes = 68, SrNtpSec = 72,
    SrNtpFrac = 76, SrRtp = 80, SrPackets = 84, SrOctets = 88
};
// The shared rows' texts, looked up in this page's context.
[[maybe_unused]] const char *const RowTexts[] = {
    QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "пакета"),   QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "пакетов"),
    QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "байт"),     QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "Потеряно"),
    QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "Джиттер"),  QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "Время"),
    QT_TRANSLATE_NOOP("WDevReportNetChRtpc", "Время отч."),
};
} // namespace

QString WDevReportNetChRtpc::txtFix16(quint32 v)
{
    return WTermNetReportRtpc::txtFix16(v);
}

QString WDevReportNetChRtpc::txtNtp(quint64 t)
{
    // The low half, the fraction, is passed first and the seconds second.
    return WTermNetReportRtpc::txtNtp(quint32(t), quint32(t >> 32));
}

WDevReportNetChRtpc::WDevReportNetChRtpc(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    QWidget *panel = newPanel();
    // The list carries no names, so a label's position alone tells addRows which figure it shows.
    WTermNetReportRtpc::addRows(panel, {&rxSeq, &srNtp, &rxJitter, &srRtp, &rxPackets, &srPackets, &rxBytes, &srOctets,
                                        &rxLost, &txSeq, &rrHighest, &txPackets, &rrLost, &txBytes, &rrFraction,
                                        &rrJitter, &rrLsr, &rrDlsr},
                                "WDevReportNetChRtpc", QT_TR_NOOP("Задержка отч."));
    finishPanel(panel, {0.15, 0.35, 0.15, 0.35}, QString::fromLatin1(Names[id % Services]));
    // This must follow addRows so that the start time is what stands in the row until the first
    // record.
    srNtp.setText(txtNtp(InitialNtp));
}

void WDevReportNetChRtpc::setReport(quint8 id, const quint8 *data)
{
    // Every page takes the channel report; its own id is the service index.
    if (id != NetId)
        return;
    quint32 v[Fields];
    // Service 2 is read from 80 + 92 * 2 = 264. The remainder keeps the index within the five
    // blocks.
    unpackDw(data + WDevReportNetChRtp::ServicesAt + WDevReportNetChRtp::ServiceSize * (this->id % Services), v,
             sizeof v);
    // Takes a byte offset and divides it by 4, so the offsets must be multiples of 4 below 92.
    const auto at = [&v](int offset) { return v[offset / 4]; };
    rxSeq.setText(txtU(at(RxSeq)));
    rxJitter.setText(txtFix16(at(RxJitter)));
    rxPackets.setText(txtU(at(RxPackets)));
    rxBytes.setText(txtU(at(RxBytes)));
    rxLost.setText(txtU(at(RxLost)));
    // The seconds are widened before the shift, since a 32-bit value cannot be shifted by 32.
    srNtp.setText(txtNtp(quint64(at(SrNtpSec)) << 32 | at(SrNtpFrac)));
    srRtp.setText(txtFix16(at(SrRtp)));
    srPackets.setText(txtU(at(SrPackets)));
    srOctets.setText(txtU(at(SrOctets)));
    txSeq.setText(txtU(at(TxSeq)));
    txPackets.setText(txtU(at(TxPackets)));
    txBytes.setText(txtU(at(TxBytes)));
    rrHighest.setText(txtU(at(RrHighest)));
    // One value holds two figures: the top byte is the lost fraction in 256ths, the lower 24 bits
    // the total lost. 0x40000005 shows 5 lost and 64 / 256 = 25.00 per cent.
    const quint32 rb = at(RrLost);
    rrLost.setText(txtU(rb & 0xFFFFFF));
    rrFraction.setText(txtFixed((rb >> 24) * 100.0 / 256.0, 2));
    rrJitter.setText(txtFix16(at(RrJitter)));
    // This field holds the middle 32 bits of an NTP timestamp, so the shift by 16 puts them back
    // in place; the upper 16 bits of the seconds stay zero.
    rrLsr.setText(txtNtp(quint64(at(RrLsr)) << 16));
    rrDlsr.setText(txtFix16(at(RrDlsr)));
}
