/*
 * Builds the page of the TCP connection in two panels: a block of addresses, state and buffer
 * loads, then a grid of traffic and error counters.
 */
#include "controller/diagnostics/WDevReportPortNtDmTcp.h"

WDevReportPortNtDmTcp::WDevReportPortNtDmTcp(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("TCP"));
    const QString sec = QStringLiteral(", ") + tr("сек.");
    // An address row takes the 32-bit IP first and the port word second, though the port lies
    // before the IP in the record. The loads are likewise turned round: the fill is at 144 and the
    // size before it at 142.
    buildBlock({
        {Address, QStringLiteral("IP ") + tr("адрес[порт] контроллера"), 132, 0, 130},
        {Address, QStringLiteral("IP ") + tr("адрес[порт] получателя"), 138, 0, 136},
        {TcpState, tr("Состояние соединения"), 128},
        {Unsigned, tr("Количество установленных соединений"), 178},
        {Delay, tr("Среднее время задержки в сети") + sec, 182},
        {Load, tr("Загрузка приемного буфера"), 144, 0, 142},
        {Load, tr("Загрузка передающего буфера"), 148, 0, 146},
    }, QStringLiteral("TCP"));
    const QString colon = QStringLiteral(":");
    // Packets are shown before bytes, against the record order. A row with a single cell spans
    // both value columns.
    buildGrid({
        {tr("Отправлено пакетов/байт") + colon, {{Unsigned, QString(), 154}, {Unsigned, QString(), 150}}},
        {tr("Принято пакетов/байт") + colon, {{Unsigned, QString(), 162}, {Unsigned, QString(), 158}}},
        {tr("Количество ошибок при приеме") + colon, {{Unsigned, QString(), 166}}},
        {tr("Количество ошибок при подтверждении") + colon, {{Unsigned, QString(), 170}}},
        {tr("Количество повторных передач") + colon, {{Unsigned, QString(), 174}}},
        {tr("Таймер повторной передачи") + sec + colon, {{Timer31, QString(), 186}}},
    }, {0.6, 0.2, 0.2}, QStringLiteral("TCP"));
}
