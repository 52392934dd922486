#include "controller/network/WDevNetNtTcp.h"

WDevNetNtTcp::WDevNetNtTcp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("TCP"));
}

void WDevNetNtTcp::setCfg(const quint8 *)
{
}

bool WDevNetNtTcp::getCfg(quint8 *)
{
    return true;
}

void WDevNetNtTcp::setDefault()
{
}
