#include "controller/network/WDevNetLtIp.h"

WDevNetLtIp::WDevNetLtIp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("IP"));
}

void WDevNetLtIp::setCfg(const quint8 *)
{
}

bool WDevNetLtIp::getCfg(quint8 *)
{
    return true;
}

void WDevNetLtIp::setDefault()
{
}
