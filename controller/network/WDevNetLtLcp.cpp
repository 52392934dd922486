#include "controller/network/WDevNetLtLcp.h"

WDevNetLtLcp::WDevNetLtLcp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("LCP"));
}

void WDevNetLtLcp::setCfg(const quint8 *)
{
}

bool WDevNetLtLcp::getCfg(quint8 *)
{
    return true;
}

void WDevNetLtLcp::setDefault()
{
}
