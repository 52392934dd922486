#pragma once

#include "controller/network/WDevNetMux.h"

// Connector assignment of an LT image: firstRecord is the first of the eight
// 48-byte channel records (image offset 780); the connector word is record byte 46.
class WDevNetLtMux : public WDevNetMux
{
    Q_OBJECT
public:
    WDevNetLtMux(QWidget *parent, quint8 *firstRecord, int level);
};
