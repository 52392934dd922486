/*
 * Hands its class name, FIFO and level to TStandInReport, which does the logging.
 */
#include "standins/WDevReportNet.h"

WDevReportNet::WDevReportNet(TK526 *main, TFifo *fifo, int level)
    : TStandInReport(QStringLiteral("WDevReportNet"), fifo, level)
{
    Q_UNUSED(main);
}
