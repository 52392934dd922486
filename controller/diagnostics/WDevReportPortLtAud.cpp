/*
 * Builds the LT audio transit page: the common head, a row of connection LEDs and a buffer load
 * bar that is hidden below the Full level.
 */
#include "controller/diagnostics/WDevReportPortLtAud.h"

WDevReportPortLtAud::WDevReportPortLtAud(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Транзит аудио"));
    buildBlock({
        {Leds, tr("Подключение к радиостанциям"), 44},
        {Load, tr("Загрузка буфера радиостанций"), 32, 0, 34, true},
    });
}
