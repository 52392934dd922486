#pragma once

#include "controller/network/WDevNetLcpPage.h"

// "LCP" page of the LT channel window: fields from 24; the flags word is rewritten whole.
class WDevNetLtLcp : public WDevNetLcpPage
{
    Q_OBJECT
public:
    WDevNetLtLcp(QWidget *parent, quint8 channel);
};
