/*
 * Builds the LT page of a GM terminal: the common head, then one block that gives LED rows for the
 * radios, the terminal lines, two buffer loads and the bus counters.
 */
#include "controller/diagnostics/WDevReportPortLtGm.h"

WDevReportPortLtGm::WDevReportPortLtGm(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(tr("Общая"));
    buildHead(tr("Терминал") + QStringLiteral(" GM"));
    // Each LED row reads its own word. The three-LED row takes bits 0, 1 and 2 of word 52 for BAT,
    // VDD and readiness, in the order of its caption.
    buildBlock({
        {Leds, tr("Состояние радиостанций"), 44},
        {Leds, tr("Состояние") + QStringLiteral(" РТТ ") + tr("радиостанций"), 46},
        {Leds, tr("Подключение терминала к радиостанциям"), 48},
        {Leds, tr("Работа терминала с радиостанциями"), 50},
        {Leds3, tr("Линии BAT | VDD | готовность терминала"), 52},
        {Load, tr("Загрузка буфера радиостанций"), 32, 0, 34},
        {Load, tr("Загрузка буфера терминала"), 36, 0, 38},
        {Unsigned, tr("Счетчик ошибок шины") + QStringLiteral(" SBEP"), 54},
        {Unsigned, tr("Счетчик повторных передач шины") + QStringLiteral(" SBEP"), 58},
    });
}
