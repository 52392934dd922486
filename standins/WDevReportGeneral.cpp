/*
 * Leaves logging and the level-0 close to the TStandInReport constructor; main is unused.
 */
#include "standins/WDevReportGeneral.h"

WDevReportGeneral::WDevReportGeneral(TK526 *main, TFifo *fifo, int level)
    : TStandInReport(QStringLiteral("WDevReportGeneral"), fifo, level)
{
    Q_UNUSED(main);
}
