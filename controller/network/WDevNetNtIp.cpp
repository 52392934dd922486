#include "controller/network/WDevNetNtIp.h"

WDevNetNtIp::WDevNetNtIp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("IP"));
}

void WDevNetNtIp::setCfg(const quint8 *)
{
}

bool WDevNetNtIp::getCfg(quint8 *)
{
    return true;
}

void WDevNetNtIp::setDefault()
{
}
