/*
 * Builds the page shared by the two accessory-port variants, which pass in only the numbers of
 * their second and third contacts.
 */
#include "controller/diagnostics/WDevReportPortNtSm.h"

namespace {
// Two masks with the same bit layout: bit 0 is contact 2, bits 1 and 2 are the contacts given by
// the subclass. Bit 1 is thus contact 6 on port 0 and contact 3 on port 1.
const int LowAt = 52;
const int HighAt = 54;
}

WDevReportPortNtSm::WDevReportPortNtSm(QWidget *parent, int level, quint8 id, int second, int third)
    : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Радио IO"));
    auto contact = [](int n) { return tr("Контакт") + QStringLiteral(" %1, ").arg(n) + tr("лог уровень"); };
    buildBlock({
        {Led, tr("Cоединение с радиостанцией"), 44, 8},   // Latin C
        {Leds, tr("Подключение терминалов управления"), 44},
        {Leds, tr("Управление РТТ"), 46},
        {Load, tr("Загрузка буфера команд"), 32, 0, 34},
        {Volt, tr("Контакт BAT, напряжение В"), 48},
        {Volt, tr("Контакт VDD, напряжение В"), 50},
        {ContactLevel, contact(2), LowAt, 0, HighAt},
        {ContactLevel, contact(second), LowAt, 1, HighAt},
        {ContactLevel, contact(third), LowAt, 2, HighAt},
    });
}
