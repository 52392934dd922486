/*
 * Shows the port's state as three texts and its frame counters below them. The state rows are
 * marked Text in the table, so setReport() writes them through valueOf() and showCounters() then
 * fills the rest without touching them.
 */
#include "controller/reports/WDevReportGeneralPhy.h"

#include "ui/TDialogParts.h"

namespace {
const int LtBlock = 36;
const int NtBlock = 76;
// Row numbers for valueOf(), counted from 1 with the heading included; they must follow the order
// in build(), as a number that hits a heading would yield nullptr.
const int StateRow = 2;
const int SpeedRow = 3;
const int DuplexRow = 4;
const quint32 LinkUp = 1;
const quint32 Fast = 2;
const quint32 FullDuplex = 4;
} // namespace

WDevReportGeneralPhy::WDevReportGeneralPhy(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id)
{
    const QString colon = QStringLiteral(":");
    build({{TDialogParts::bold(tr("Интерфейс")), Heading},
           {tr("Состояние") + colon, Text},
           {tr("Скорость передачи") + colon, Text},
           {tr("Режим работы") + colon, Text},
           {TDialogParts::bold(tr("Счетчики TX кадров")), Heading},
           {tr("Количество кадров") + colon, 12},
           {tr("Количество единичных коллизии") + colon, 4},
           {tr("Количество множественных коллизий") + colon, 8},
           {TDialogParts::bold(tr("Счетчики RX кадров")), Heading},
           {tr("Количество кадров, без ошибок") + colon, 24},
           {tr("Количество ошибок") + QStringLiteral(" CRC:"), 16},
           {tr("Количество ошибок выравнивания") + colon, 20}},
          {0.6, 0.4}, QStringLiteral("Ethernet"));
}

void WDevReportGeneralPhy::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    // Both editions share the block's layout, just not its start: the TX frame counter at 12 is
    // record byte 48 for LT and 88 for NT.
    const quint8 *eth = data + ((data[0] & 1) ? NtBlock : LtBlock);
    const quint32 flags = dw(eth, 0);
    const bool up = flags & LinkUp;
    valueOf(StateRow)->setText(up ? tr("Включен") : tr("Отключен"));
    // Speed and duplex are shown while the link is up: flags 7 give 100BASE-TX and Full duplex,
    // flags 1 give 10BASE-T and Half duplex.
    valueOf(SpeedRow)->setText(!up ? QStringLiteral("-")
                                   : (flags & Fast) ? QStringLiteral("100BASE-TX") : QStringLiteral("10BASE-T"));
    valueOf(DuplexRow)->setText(!up ? QStringLiteral("-")
                                    : (flags & FullDuplex) ? QStringLiteral("Full duplex") : QStringLiteral("Half duplex"));
    showCounters(eth);
}
