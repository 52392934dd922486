/*
 * Builds the rows that the IP and UDP pages share, with all offsets taken from the base given by
 * the subclass. Six 4-byte counters span 24 bytes: from base 80 they fill 80..103, and the UDP
 * ones start right after, at 104.
 */
#include "controller/diagnostics/WDevReportPortNtDmLayer.h"

WDevReportPortNtDmLayer::WDevReportPortNtDmLayer(QWidget *parent, int level, quint8 id, int base,
                                                 const QString &name)
    : WDevReportPortPage(parent, level, id)
{
    setObjectName(name);
    // The record holds bytes before packets; the page shows packets first.
    buildBlock({
        {Heading, tr("Информация передатчика"), 0},
        {Unsigned, tr("Отправлено пакетов"), base + 4},
        {Unsigned, tr("Отправлено данных, байт"), base},
        {Heading, tr("Информация приемника"), 0},
        {Unsigned, tr("Принято пакетов"), base + 12},
        {Unsigned, tr("Принято данных, байт"), base + 8},
        {Unsigned, tr("Пакетов с ошибками"), base + 16},
        {Unsigned, tr("Блокировано пакетов"), base + 20},
    }, name);
}
