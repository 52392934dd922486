/*
 * Builds the general page of a DM radio: the common head, then the connection state and the USB
 * interface under its own heading. Bit 8 of word 44 is the radio link, while the LED row below
 * reads the low bits of the same word.
 */
#include "controller/diagnostics/WDevReportPortNtDm.h"

WDevReportPortNtDm::WDevReportPortNtDm(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(QStringLiteral("MOTOROLA DM"));
    buildBlock({
        {Led, tr("Cоединение с радиостанцией"), 44, 8},   // Latin C
        {Leds, tr("Подключение терминалов управления"), 44},
        {Leds, tr("Управление РТТ"), 46},
        {Heading, tr("Интерфейс USB"), 0},
        {Load, tr("Загрузка буфера") + QStringLiteral(" TXD"), 36, 0, 38},
        {Load, tr("Загрузка буфера") + QStringLiteral(" RXD"), 32, 0, 34},
        {Volt, tr("Напряжение линии VUSB, В"), 48},
        {Volt, tr("Напряжение линии PTT, В"), 50},   // Latin PTT
    });
}
