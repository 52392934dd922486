/*
 * Builds the NT audio transit page from the common head and one block. Word 44 feeds two rows: bit
 * 8 is the audio port, and the low bits are the control terminals.
 */
#include "controller/diagnostics/WDevReportPortNtAud.h"

WDevReportPortNtAud::WDevReportPortNtAud(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Транзит аудио"));
    buildBlock({
        {Led, tr("Подключение аудио порта"), 44, 8},
        {Leds, tr("Подключение терминалов управления"), 44},
        {Load, tr("Загрузка буфера терминалов"), 32, 0, 34, true},
    });
}
