/*
 * Shows four 32-bit jitter buffer values and a loss rate computed from two of them. The
 * constructor lays out the rows, and setReport unpacks the 16-byte body and refreshes the labels
 * for records with this page's id.
 */
#include "controller/reports/WDevReportNetChJBuf.h"

#include "ui/TDialogParts.h"

namespace {
const int BodyBytes = 16;
} // namespace

WDevReportNetChJBuf::WDevReportNetChJBuf(QWidget *parent, int level, quint8 id) : WDevReportPage(parent, level, id)
{
    const QString ms = QStringLiteral(", ") + tr("мсек.") + QStringLiteral(":");
    QWidget *panel = newPanel();
    addRow(panel, TDialogParts::bold(tr("Данные аудио потока")), nullptr);
    addValue(panel, tr("Джитттер принятых пакетов") + ms, jitter);
    addRow(panel, TDialogParts::bold(tr("Параметры декодера")), nullptr);
    addValue(panel, tr("Количество декодированных кадров") + QStringLiteral(":"), decoded);
    addValue(panel, tr("Средняя загрузка буфера") + ms, load);
    addValue(panel, tr("Количество потерянных кадров") + QStringLiteral(":"), lost);
    addValue(panel, tr("Среднее значение потерь кадров") + QStringLiteral(", %:"), rate);
    finishPanel(panel, {0.6, 0.4}, tr("Аудио"));
}

QString WDevReportNetChJBuf::txtMs(quint32 v)
{
    // The high half is whole seconds and the low half a fraction of 65536: 0x00008000 is 0.5 s and
    // shows as 500.00.
    return txtFixed(((v >> 16) + (v & 0xFFFF) / 65536.0) * 1000.0, 2);
}

void WDevReportNetChJBuf::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    quint32 v[BodyBytes / 4];
    unpackDw(data, v, BodyBytes);
    const quint32 d = v[2];
    const quint32 l = v[3];
    jitter.setText(txtMs(v[0]));
    load.setText(txtMs(v[1]));
    decoded.setText(txtU(d));
    lost.setText(txtU(l));
    // The rate is lost relative to decoded frames, so 2 lost against 200 decoded shows 1.0000.
    // With nothing decoded it is 0, which avoids a division by zero.
    rate.setText(txtFixed(d ? double(l) / double(d) * 100.0 : 0.0, 4));
}
