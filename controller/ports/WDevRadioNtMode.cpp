/*
 * Supplies the NT edition table to the common mode page. Codes differ from list positions, and the
 * record stores the code, so entries can be reordered but not renumbered.
 */
#include "controller/ports/WDevRadioNtMode.h"

WDevRadioNtMode::WDevRadioNtMode(QWidget *parent, int level, int n)
    : WDevRadioMode(parent, level, n,
                    {tr("Режим интерфейса с радиостанцией") + QLatin1Char(':'),
                     {{tr("Отключен"), 5},
                      {tr("Транзит аудио"), 0},
                      {tr("Радио") + QStringLiteral(" IO"), 1},
                      {tr("Ретраслятор"), 4},
                      {QStringLiteral("MOTOROLA GM"), 2},
                      {QStringLiteral("MOTOROLA DM"), 3}},
                     5, 70, QMargins(2, 2, 0, 2), true})
{
}
