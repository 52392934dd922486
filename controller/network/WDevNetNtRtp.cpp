#include "controller/network/WDevNetNtRtp.h"

WDevNetNtRtp::WDevNetNtRtp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    setObjectName(QStringLiteral("RTP"));
}

void WDevNetNtRtp::setCfg(const quint8 *)
{
}

bool WDevNetNtRtp::getCfg(quint8 *)
{
    return true;
}

void WDevNetNtRtp::setDefault()
{
}
