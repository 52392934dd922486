#include "controller/network/WDevNetNt.h"

#include "controller/network/WDevNetNtAddr.h"
#include "controller/network/WDevNetNtIp.h"
#include "controller/network/WDevNetNtLcp.h"
#include "controller/network/WDevNetNtRtp.h"
#include "controller/network/WDevNetNtTcp.h"

namespace {
// The address page stores first: the TCP and LCP pages add their bits to
// the flag words it rewrites.
const WDevNetChannel::Edition &edition()
{
    static const WDevNetChannel::Edition e{
        WDevNetNt::RecordSize, WDevNetNt::ConnectorOffset,
        {&WDevNetChannel::make<WDevNetNtAddr>, &WDevNetChannel::make<WDevNetNtTcp>,
         &WDevNetChannel::make<WDevNetNtRtp>, &WDevNetChannel::make<WDevNetNtLcp>,
         &WDevNetChannel::make<WDevNetNtIp>}};
    return e;
}
} // namespace

WDevNetNt::WDevNetNt(QWidget *parent, quint8 *record, quint8 ch, int level)
    : WDevNetChannel(parent, record, ch, level, edition())
{
}
