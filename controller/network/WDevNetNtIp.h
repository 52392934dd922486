#pragma once

#include "controller/network/WDevNetIpPage.h"

// "IP" page of the NT channel window: MTU at 40, TTL at 42, the TCP block's ToS at 84, copied to the
// LCP block's ToS at 138.
class WDevNetNtIp : public WDevNetIpPage
{
    Q_OBJECT
public:
    WDevNetNtIp(QWidget *parent, quint8 channel);
};
