/*
 * Builds the LT page of an IO terminal from the common head and one block. Four single LEDs share
 * word 48, one bit each, in an order chosen for reading and not by bit number; the load bar is
 * hidden below the Full level.
 */
#include "controller/diagnostics/WDevReportPortLtSm.h"

WDevReportPortLtSm::WDevReportPortLtSm(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Терминал IO"));
    buildBlock({
        {Leds, tr("Подключение к радиостанциям"), 44},
        {Led, tr("Состояние порта контроллера"), 48, 2},
        {Leds, tr("Состояние РТТ радиостанций"), 46},
        {Led, tr("Состояние линии РТТ"), 48, 3},
        {Led, tr("Состояние линии BAT"), 48, 0},
        {Led, tr("Состояние линии VDD"), 48, 1},
        {Load, tr("Загрузка буфера команд"), 32, 0, 34, true},
    });
}
