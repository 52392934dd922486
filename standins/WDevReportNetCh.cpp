/*
 * Forwards its class name, FIFO, channel and level to TStandInChReport; main is unused.
 */
#include "standins/WDevReportNetCh.h"

WDevReportNetCh::WDevReportNetCh(TK526 *main, TFifo *fifo, quint8 ch, int level)
    : TStandInChReport(QStringLiteral("WDevReportNetCh"), fifo, ch, level)
{
    Q_UNUSED(main);
}
