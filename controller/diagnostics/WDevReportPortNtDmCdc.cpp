#include "controller/diagnostics/WDevReportPortNtDmCdc.h"

WDevReportPortNtDmCdc::WDevReportPortNtDmCdc(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("CDC"));
    const char *const channels[] = {"Канал управления", "Канал прерываний", "Канал приема данных",
                                    "Канал передачи данных"};
    const char *const counters[][3] = {{"отправлено пакетов", "принято пакетов", "ошибки"},
                                       {"транзакций", "нет прерываний", "ошибки"},
                                       {"транзакции", "нет данных", "ошибки"},
                                       {"транзакции", "нет данных", "ошибки"}};
    QList<Row> rows{{Heading, tr("Драйвер") + QStringLiteral(" CDC"), 0}};
    for (int c = 0; c < Channels; ++c)
        for (int k = 0; k < 3; ++k)
            rows.append({Unsigned, tr(channels[c]) + QStringLiteral(", ") + tr(counters[c][k]),
                         ChannelsAt + ChannelSize * c + 4 * k});
    buildBlock(rows, QStringLiteral("CDC"));
}
