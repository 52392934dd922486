/*
 * Builds one block with three counters for each USB channel, read from the start of that channel's
 * record.
 */
#include "controller/diagnostics/WDevReportPortNtDmCdc.h"

WDevReportPortNtDmCdc::WDevReportPortNtDmCdc(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("CDC"));
    const char *const channels[] = {QT_TR_NOOP("Канал управления"), QT_TR_NOOP("Канал прерываний"),
                                    QT_TR_NOOP("Канал приема данных"), QT_TR_NOOP("Канал передачи данных")};
    // A row of this table belongs to the channel of the same index above, so both tables must keep
    // the channel order of the record.
    const char *const counters[][3] = {
        {QT_TR_NOOP("отправлено пакетов"), QT_TR_NOOP("принято пакетов"), QT_TR_NOOP("ошибки")},
        {QT_TR_NOOP("транзакций"), QT_TR_NOOP("нет прерываний"), QT_TR_NOOP("ошибки")},
        {QT_TR_NOOP("транзакции"), QT_TR_NOOP("нет данных"), QT_TR_NOOP("ошибки")},
        {QT_TR_NOOP("транзакции"), QT_TR_NOOP("нет данных"), QT_TR_NOOP("ошибки")}};
    QList<Row> rows{{Heading, tr("Драйвер") + QStringLiteral(" CDC"), 0}};
    // A channel record starts every ChannelSize bytes from ChannelsAt; its values 0..2 are shown
    // here, and the OTG page takes the later ones.
    for (int c = 0; c < Channels; ++c)
        for (int k = 0; k < 3; ++k)
            rows.append({Unsigned, tr(channels[c]) + QStringLiteral(", ") + tr(counters[c][k]),
                         ChannelsAt + ChannelSize * c + 4 * k});
    buildBlock(rows, QStringLiteral("CDC"));
}
