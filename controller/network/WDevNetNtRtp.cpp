/*
 * Edits two parallel sets of values, payload types and report intervals, both indexed by service
 * with audio at 0. Loading and storing use the same index into two word tables of the record, so
 * service 2 lies at bytes 110 and 120. Storing checks the whole set before it writes anything.
 */
#include "controller/network/WDevNetNtRtp.h"

#include <QGridLayout>
#include <QSpinBox>

#include "ui/TDialogParts.h"

namespace {
const int MinInterval = 1;
const int MaxInterval = 100;
} // namespace

WDevNetNtRtp::WDevNetNtRtp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    auto *box = new QWidget(this);
    new QGridLayout(box);
    // All payload editors are created before the interval editors because Qt's default tab order
    // follows creation, and the rows below come in that order.
    for (int s = 0; s < Services; ++s) {
        payload[s] = new QSpinBox(box);
        setCountForm(payload[s], MinPayload, MaxPayload);
    }
    for (int s = 0; s < Services; ++s) {
        interval[s] = new QSpinBox(box);
        setCountForm(interval[s], MinInterval, MaxInterval);
    }
    // One entry shorter than Services, since audio has its own captions; service s therefore uses
    // entry s - 1.
    const QString services[Services - 1] = {QStringLiteral(" ARS:"), QStringLiteral(" TMS:"),
                                            QStringLiteral(" Location:"), QStringLiteral(" Telemetry:")};
    addRow(box, TDialogParts::bold(QStringLiteral("RTP PT(") + tr("тип данных") + QStringLiteral("), 96..127")),
           nullptr);
    addRow(box, QStringLiteral("PT ") + tr("аудио потока") + QStringLiteral(":"), payload[0]);
    for (int s = 1; s < Services; ++s)
        addRow(box, QStringLiteral("PT ") + tr("сервиса") + services[s - 1], payload[s]);
    addRow(box,
           TDialogParts::bold(tr("Интервал отправки") + QStringLiteral(" RTPC ") + tr("отчета")
                              + QStringLiteral(", 1..100 ") + tr("сек.")),
           nullptr);
    addRow(box, tr("Таймер аудио потока") + QStringLiteral(":"), interval[0]);
    for (int s = 1; s < Services; ++s)
        addRow(box, tr("Таймер сервиса") + services[s - 1], interval[s]);
    setObjectName(QStringLiteral("RTP"));
    addWidget(box);
    setDefault();
}

void WDevNetNtRtp::setCfg(const quint8 *record)
{
    // Values outside an editor's range are clamped: a payload type of 0 shows as 96, so a damaged
    // record can load as duplicates that getCfg then refuses.
    for (int s = 0; s < Services; ++s) {
        payload[s]->setValue(getWord(record, PayloadOffset + 2 * s));
        interval[s]->setValue(getWord(record, IntervalOffset + 2 * s));
    }
}

bool WDevNetNtRtp::getCfg(quint8 *record)
{
    // Checks each pair once, in a pass of its own, so a refusal leaves the record untouched.
    for (int i = 0; i < Services; ++i) {
        const int pt = payload[i]->value();
        if (pt < MinPayload || pt > MaxPayload)
            return false;
        for (int j = i + 1; j < Services; ++j)
            if (payload[j]->value() == pt)
                return false;
    }
    for (int s = 0; s < Services; ++s) {
        putWord(record, PayloadOffset + 2 * s, quint16(payload[s]->value()));
        putWord(record, IntervalOffset + 2 * s, quint16(interval[s]->value()));
    }
    return true;
}

void WDevNetNtRtp::setDefault()
{
    for (int s = 0; s < Services; ++s) {
        // Gives 96 to 100, which are pairwise different, so the defaults pass the check in getCfg.
        payload[s]->setValue(MinPayload + s);
        interval[s]->setValue(MinInterval);
    }
}
