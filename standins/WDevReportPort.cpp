/*
 * Forwards its class name, FIFO, port and level to TStandInChReport, with port in the channel
 * position.
 */
#include "standins/WDevReportPort.h"

WDevReportPort::WDevReportPort(TK526 *main, TFifo *fifo, int port, int level)
    : TStandInChReport(QStringLiteral("WDevReportPort"), fifo, port, level)
{
    Q_UNUSED(main);
}
