/*
 * Shows controller network records on tabs chosen by the model code that opens each record. route
 * compares that code with the stored one, swaps the tab set when it differs, then delivers the
 * record body to the pages. buildPages reads the stored code rather than an argument, so the code
 * must be stored before it is called.
 */
#include "controller/reports/WDevReportNet.h"

#include "controller/reports/WDevLtReportNetApp.h"
#include "controller/reports/WDevLtReportNetIp.h"
#include "controller/reports/WDevLtReportNetMac.h"
#include "controller/reports/WDevLtReportNetUdp.h"
#include "controller/reports/WDevNtReportNetApp.h"
#include "controller/reports/WDevNtReportNetArp.h"
#include "controller/reports/WDevNtReportNetIp.h"
#include "controller/reports/WDevNtReportNetMac.h"
#include "controller/reports/WDevNtReportNetUdp.h"

namespace {
const int Family = 4;
const int BodyOffset = 4;
} // namespace

WDevReportNet::WDevReportNet(QWidget *parent, TFifo *fifo, int level)
    : WDevReportWindow(parent, fifo, level, RecordSize)
{
}

void WDevReportNet::route(const quint8 *record)
{
    const quint16 m = WDevReportPage::word(record, 0);
    if (m != modelCode) {
        clearPages();
        modelCode = m;
        buildPages();
    }
    // Byte 2, just after the model word, is the id the pages compare with their own.
    deliver(record[2], record + BodyOffset);
}

void WDevReportNet::buildPages()
{
    const quint8 n = WDevReportPage::NetId;
    // The family is the high byte: 0x0401 >> 8 is 4 and passes. Any other family leaves the window
    // without the pages that route has just cleared.
    if (modelCode >> 8 != Family)
        return;
    if (modelCode & 1)
        addPages({{makePage<WDevNtReportNetMac>, n},
                  {makePage<WDevNtReportNetArp>, n},
                  {makePage<WDevNtReportNetIp>, n},
                  {makePage<WDevNtReportNetUdp>, n},
                  {makePage<WDevNtReportNetApp>, n}});
    else
        addPages({{makePage<WDevLtReportNetMac>, n},
                  {makePage<WDevLtReportNetIp>, n},
                  {makePage<WDevLtReportNetUdp>, n},
                  {makePage<WDevLtReportNetApp>, n}});
}
