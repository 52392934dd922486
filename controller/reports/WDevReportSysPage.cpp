/*
 * Shows the running time and load of one or two processors. The table of names, offsets and cycle
 * counts drives both build and setReport, so its order matches the label sets in cpu. Load is
 * derived from an idle count, not read from the record.
 */
#include "controller/reports/WDevReportSysPage.h"

#include "ui/TDialogParts.h"

namespace {
const double BarShare = 0.35;

struct CpuSpec
{
    const char *name;
    int offset;     // record offset of its block
    quint32 cycles;
};
const CpuSpec Cpus[WDevReportSysPage::MaxCpus] = {
    {" DSP", 28, WDevReportSysPage::DspCycles},
    {" MCU", 44, WDevReportSysPage::McuCycles},
};
} // namespace

// The count is clamped to 1..MaxCpus, which keeps both loops inside the two arrays.
WDevReportSysPage::WDevReportSysPage(QWidget *parent, int level, quint8 id, int cpus)
    : WDevReportPage(parent, level, id), cpus(qBound(1, cpus, int(MaxCpus)))
{
}

void WDevReportSysPage::build()
{
    const QString processor = tr("Процессор");
    const QString time = tr("Время работы") + QStringLiteral(", ") + tr("сек.") + QStringLiteral(":");
    const QString loadCaption = tr("Загрузка процессора") + QStringLiteral(", %:");
    QWidget *panel = newPanel();
    const double barWidth = contentsRect().width() * BarShare;
    for (int c = 0; c < cpus; ++c) {
        addRow(panel, TDialogParts::bold(processor + QString::fromLatin1(Cpus[c].name)), nullptr);
        addValue(panel, time, cpu[c].time);
        addBar(panel, loadCaption, cpu[c].load, barWidth);
    }
    finishPanel(panel, {0.6, 0.4}, tr("Система"));
}

int WDevReportSysPage::load(quint32 t, quint32 n, quint32 k)
{
    // Without this test a record with zero time and zero idle count would show 100 per cent.
    if (t == 0)
        return 0;
    const quint32 product = n * k;
    const double interval = IntervalCycles;
    // For the MCU, 1600000 idle passes * 15 = 24000000 cycles, leaving 72000000 of 96000000, or
    // 75.
    return int((interval - product) / interval * 100.0);
}

void WDevReportSysPage::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    for (int c = 0; c < cpus; ++c) {
        const quint32 t = dw(data, Cpus[c].offset);
        cpu[c].time.setText(txtU(t));
        // The idle count directly follows the time: bytes 28 and 32 for the DSP.
        cpu[c].load.setValue(load(t, dw(data, Cpus[c].offset + 4), Cpus[c].cycles));
    }
}
