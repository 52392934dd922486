#include "controller/reports/WDevReportSysPage.h"

#include <QCoreApplication>

namespace {
const double BarShare = 0.35;

struct CpuSpec
{
    const char *name;
    int offset;     // record offset of its block
    quint32 cycles;
};
const CpuSpec Cpus[WDevReportSysPage::MaxCpus] = {
    {" DSP</b>", 28, WDevReportSysPage::DspCycles},
    {" MCU</b>", 44, WDevReportSysPage::McuCycles},
};
} // namespace

WDevReportSysPage::WDevReportSysPage(QWidget *parent, int level, quint8 id, int cpus)
    : WDevReportPage(parent, level, id), cpus(qBound(1, cpus, int(MaxCpus)))
{
}

void WDevReportSysPage::build()
{
    const char *context = metaObject()->className();
    auto tr = [context](const char *s) { return QCoreApplication::translate(context, s); };
    const QString cpuHeading = QStringLiteral("<b><bold>") + tr(QT_TRANSLATE_NOOP("WDevReportSysPage", "Процессор"));
    const QString time = tr(QT_TRANSLATE_NOOP("WDevReportSysPage", "Время работы")) + QStringLiteral(", ") +
                         tr(QT_TRANSLATE_NOOP("WDevReportSysPage", "сек.")) + QStringLiteral(":");
    const QString loadCaption = tr(QT_TRANSLATE_NOOP("WDevReportSysPage", "Загрузка процессора")) + QStringLiteral(", %:");
    QWidget *panel = newPanel();
    const double barWidth = contentsRect().width() * BarShare;
    for (int c = 0; c < cpus; ++c) {
        addRow(panel, cpuHeading + QString::fromLatin1(Cpus[c].name), nullptr);
        addValue(panel, time, cpu[c].time);
        addBar(panel, loadCaption, cpu[c].load, barWidth);
    }
    finishPanel(panel, {0.6, 0.4}, tr(QT_TRANSLATE_NOOP("WDevReportSysPage", "Система")));
}

int WDevReportSysPage::load(quint32 t, quint32 n, quint32 k)
{
    if (t == 0)
        return 0;
    const quint32 product = n * k;
    const double interval = IntervalCycles;
    return int((interval - product) / interval * 100.0);
}

void WDevReportSysPage::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    for (int c = 0; c < cpus; ++c) {
        const quint32 t = dw(data, Cpus[c].offset);
        cpu[c].time.setText(txtU(t));
        cpu[c].load.setValue(load(t, dw(data, Cpus[c].offset + 4), Cpus[c].cycles));
    }
}
