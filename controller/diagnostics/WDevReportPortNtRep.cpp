/*
 * Builds the NT repeater page from the common head and one block. Word 44 holds the radio link in
 * bit 8 and the controllers or terminals in its low bits. The CSQ LED lights on any nonzero word,
 * not on a single bit.
 */
#include "controller/diagnostics/WDevReportPortNtRep.h"

WDevReportPortNtRep::WDevReportPortNtRep(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Ретраслятор"));
    buildBlock({
        {Led, tr("Cоединение с радиостанцией"), 44, 8},   // Latin C
        {Leds, tr("Подключение контроллеров/терминалов"), 44},
        {Leds, tr("Управление РТТ"), 46},
        {Div50, tr("Таймер сброса") + QStringLiteral(" РТТ, ") + tr("сек."), 54},
        {Load, tr("Загрузка буфера команд"), 32, 0, 34},
        {Volt, tr("Контакт BAT, напряжение В"), 48},
        {Volt, tr("Контакт VDD, напряжение В"), 50},
        {Active, tr("Состояние линии CSQ"), 52},
    });
}
