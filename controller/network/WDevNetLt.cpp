/*
 * Describes the LT record to the shared channel window: its size, its connector offset and makers
 * for the address, LCP and IP pages, in tab order. The description is built once, on first use.
 */
#include "controller/network/WDevNetLt.h"

#include "controller/network/WDevNetLtAddr.h"
#include "controller/network/WDevNetLtIp.h"
#include "controller/network/WDevNetLtLcp.h"

namespace {
const WDevNetChannel::Edition &edition()
{
    static const WDevNetChannel::Edition e{
        WDevNetLt::RecordSize, WDevNetLt::ConnectorOffset,
        {&WDevNetChannel::make<WDevNetLtAddr>, &WDevNetChannel::make<WDevNetLtLcp>,
         &WDevNetChannel::make<WDevNetLtIp>}};
    return e;
}
} // namespace

WDevNetLt::WDevNetLt(QWidget *parent, quint8 *record, quint8 ch, int level)
    : WDevNetChannel(parent, record, ch, level, edition())
{
}
