#pragma once

#include "controller/network/WDevNetIpPage.h"

// "IP" page of the LT channel window: TTL at 22, ToS at 20.
class WDevNetLtIp : public WDevNetIpPage
{
    Q_OBJECT
public:
    WDevNetLtIp(QWidget *parent, quint8 channel);
};
