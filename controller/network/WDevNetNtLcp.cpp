#include "controller/network/WDevNetNtLcp.h"

WDevNetNtLcp::WDevNetNtLcp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("LCP"));
}

void WDevNetNtLcp::setCfg(const quint8 *)
{
}

bool WDevNetNtLcp::getCfg(quint8 *)
{
    return true;
}

void WDevNetNtLcp::setDefault()
{
}
