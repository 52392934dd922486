/*
 * Gives the shared mode page its caption, layout values and the list of modes for the port.
 */
#include "controller/ports/WDevRadioLtMode.h"

WDevRadioLtMode::WDevRadioLtMode(QWidget *parent, int level, int n)
    : WDevRadioMode(parent, level, n,
                    {tr("Режим интерфейса с терминалом управления") + QLatin1Char(':'), entries(n), 3, 60,
                     QMargins(2, 2, 2, 2), false})
{
}

QList<WDevRadioMode::Entry> WDevRadioLtMode::entries(int n)
{
    // Each entry pairs a label with its mode value; the disabled mode comes first but has value 3,
    // so position is not the value.
    QList<Entry> e{{tr("Отключен"), 3}, {tr("Транзит аудио"), 0}};
    if (n == 0)
        e << Entry{tr("Терминал") + QStringLiteral(" IO"), 1} << Entry{tr("Терминал") + QStringLiteral(" GM"), 2};
    return e;
}
