#pragma once

#include "controller/network/WDevNetMux.h"

// Connector assignment of an NT image: firstRecord is the first of the eight
// 166-byte channel records (image offset 800); the connector word is record byte 0.
class WDevNetNtMux : public WDevNetMux
{
    Q_OBJECT
public:
    WDevNetNtMux(QWidget *parent, quint8 *firstRecord, int level);
};
