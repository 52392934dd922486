/*
 * Builds the audio page and refills it from two different records. The constructor lays out the
 * rows once; after that setReport only changes label texts. The network record fills the four
 * packet and byte counters, and any other record fills the jitter and decoder rows, so each half
 * keeps its last values while the other is updated.
 */
#include "terminal/engine/WTermNetReportAud.h"

#include "terminal/engine/TAudReport.h"
#include "terminal/engine/TNetReport.h"
#include "ui/TDialogParts.h"

namespace {
const int Audio = 0; // service index of AUDIO
} // namespace

WTermNetReportAud::WTermNetReportAud(QWidget *tabs, int level, quint8 index)
    : WTermNetReportPage(tabs, level, index)
{
    QWidget *g = beginGrid();
    const QString colon = QStringLiteral(":");
    const QString bytes = QStringLiteral(", ") + tr("байт") + colon;
    const QString msec = QStringLiteral(", ") + tr("мсек.") + colon;
    addRow(g, tr("Количество отправленных аудио пакетов") + colon, &txSent);
    addRow(g, tr("Объем отправленных аудио пакетов") + bytes, &txBytes);
    addRow(g, tr("Количество принятых аудио пакетов") + colon, &rxCount);
    addRow(g, tr("Объем принятых аудио пакетов") + bytes, &rxBytes);
    addRow(g, tr("Джиттер пакетов") + msec, &jitter);
    addRow(g, TDialogParts::bold(tr("Отчет аудио декодера")), nullptr);
    addRow(g, tr("Средняя загрузка буфера") + msec, &delay);
    addRow(g, tr("Количество декодированых кадров") + colon, &frames);
    addRow(g, tr("Количество потерянных кадров") + colon, &lost);
    addRow(g, tr("Среднее значение потерь кадров") + QStringLiteral(",%:"), &loss);
    endGrid(g, {0.75, 0.25}, tr("Аудио"));
}

QString WTermNetReportAud::txtLoss(quint32 l, quint32 f)
{
    // The test on f avoids a division by zero while no frame has been counted. 5 lost of 200
    // frames gives 2.5000.
    return QString::number(f ? double(l) / double(f) * 100.0 : 0.0, 'f', 4);
}

void WTermNetReportAud::setReport(quint8 id, const quint8 *r)
{
    if (id == NetRecord) {
        txSent.setText(txtU(svcWord(r, Audio, offsetof(TNetReportService, txPackets))));
        txBytes.setText(txtU(svcWord(r, Audio, offsetof(TNetReportService, txBytes))));
        rxCount.setText(txtU(svcWord(r, Audio, offsetof(TNetReportService, rxPackets))));
        rxBytes.setText(txtU(svcWord(r, Audio, offsetof(TNetReportService, rxBytes))));
        return;
    }
    // Any id other than NetRecord is read as a TAudReport, so r must then point to a whole one.
    // Jitter and delay are 16.16 seconds: 3277 shows as 50.00.
    jitter.setText(txtMs(word(r, offsetof(TAudReport, jitter))));
    delay.setText(txtMs(word(r, offsetof(TAudReport, delay))));
    frames.setText(txtU(word(r, offsetof(TAudReport, frames))));
    lost.setText(txtU(word(r, offsetof(TAudReport, lost))));
    loss.setText(txtLoss(word(r, offsetof(TAudReport, lost)), word(r, offsetof(TAudReport, frames))));
}
