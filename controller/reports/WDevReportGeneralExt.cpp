/*
 * Lists error and overload counters from two blocks of an NT record on one page. Since the rows
 * span both blocks, their offsets count from the record's start: 36 is byte 8 of the DSP block, 52
 * byte 8 of the MCU block.
 */
#include "controller/reports/WDevReportGeneralExt.h"

#include "ui/TDialogParts.h"

WDevReportGeneralExt::WDevReportGeneralExt(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id)
{
    const QString iface = tr("Интерфейс");
    const QString overloads = tr("Количество перегрузок");
    const QString errors = tr("Количество ошибок");
    // Offsets are record offsets: the DSP block at 28, the MCU block at 44.
    build({{TDialogParts::bold(iface + QStringLiteral(" Ethernet")), Heading},
           {overloads + QStringLiteral(" TX FIFO:"), 68},
           {errors + QStringLiteral(" RX:"), 64},
           {overloads + QStringLiteral(" RX FIFO:"), 72},
           {TDialogParts::bold(iface + QStringLiteral(" DSP-MCU")), Heading},
           {overloads + QStringLiteral(" MCU TX FIFO:"), 56},
           {errors + QStringLiteral(" MCU RX:"), 52},
           {overloads + QStringLiteral(" MCU RX FIFO:"), 60},
           {errors + QStringLiteral(" DSP RX:"), 36},
           {overloads + QStringLiteral(" DSP->MCU:"), 40}},
          {0.6, 0.4}, tr("Ошибки"));
}

void WDevReportGeneralExt::setReport(quint8 id, const quint8 *data)
{
    // In an LT record the Ethernet block starts at 36, so these offsets would show other values.
    if (id != this->id || !(data[0] & 1))
        return;
    showCounters(data);
}
