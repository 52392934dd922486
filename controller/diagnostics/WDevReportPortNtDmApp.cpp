/*
 * Builds a grid of packet and byte counters, two rows for each protocol, from one run of 32-bit
 * values.
 */
#include "controller/diagnostics/WDevReportPortNtDmApp.h"

namespace {
const int CountersAt = 206;   // the four values at 190..205 are not shown
}

WDevReportPortNtDmApp::WDevReportPortNtDmApp(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Приложения"));
    const char *const protocols[] = {"XNL", "DHCP", "ARS", "TMS", "Location", "Telemetry"};
    QList<CellRow> rows{{tr("Приложения"), {{Fixed, tr("Кол-во"), 0}, {Fixed, tr("Байт"), 0}}}};
    // The offset moves by 8 per row, packets at the offset and bytes 4 further on. The order of
    // the protocols and directions is therefore the record's order: DHCP sent is the third row, at
    // 206 + 16 = 222, with its bytes at 226.
    int at = CountersAt;
    for (const char *p : protocols) {
        for (const char *dir : {", отправлено пакетов:", ", принято пакетов:"}) {
            rows.append({QLatin1String(p) + QString::fromUtf8(dir), {{Unsigned, QString(), at}, {Unsigned, QString(), at + 4}}});
            at += 8;
        }
    }
    buildGrid(rows, {0.6, 0.15, 0.25}, tr("Приложения"));
}
