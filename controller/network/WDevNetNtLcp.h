#pragma once

#include "controller/network/WDevNetLcpPage.h"

// "LCP" page of the NT channel window: fields from 142; flag bits 2..15 are kept (bit 4 is
// the address page's server bit).
class WDevNetNtLcp : public WDevNetLcpPage
{
    Q_OBJECT
public:
    WDevNetNtLcp(QWidget *parent, quint8 channel);
};
