/*
 * Builds the MAC traffic block from seven 32-bit counters at 52..79. In the record bytes come
 * before packets, so the offsets step back within each pair. The sender has a blocked counter too,
 * which the shared IP and UDP layout lacks.
 */
#include "controller/diagnostics/WDevReportPortNtDmMac.h"

WDevReportPortNtDmMac::WDevReportPortNtDmMac(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("MAC"));
    buildBlock({
        {Heading, tr("Информация передатчика"), 0},
        {Unsigned, tr("Отправлено пакетов"), 56},
        {Unsigned, tr("Отправлено данных, байт"), 52},
        {Unsigned, tr("Блокировано пакетов"), 60},
        {Heading, tr("Информация приемника"), 0},
        {Unsigned, tr("Принято пакетов"), 68},
        {Unsigned, tr("Принято данных, байт"), 64},
        {Unsigned, tr("Пакетов с ошибками"), 72},
        {Unsigned, tr("Блокировано пакетов"), 76},
    }, QStringLiteral("MAC"));
}
