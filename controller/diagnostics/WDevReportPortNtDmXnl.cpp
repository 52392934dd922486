/*
 * Builds the XNL driver block of three 32-bit counters, which start at 302, right where the
 * application counters end.
 */
#include "controller/diagnostics/WDevReportPortNtDmXnl.h"

WDevReportPortNtDmXnl::WDevReportPortNtDmXnl(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("XNL"));
    buildBlock({
        {Heading, tr("Драйвер XNL"), 0},
        {Unsigned, tr("Количество ошибок при приеме"), 302},
        {Unsigned, tr("Количество ошибок при подтверждении"), 306},
        {Unsigned, tr("Количество повторных передач"), 310},
    }, QStringLiteral("XNL"));
}
