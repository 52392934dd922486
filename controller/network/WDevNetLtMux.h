#pragma once

#include "controller/network/WDevNetMux.h"

// Connector assignment of an LT image: firstRecord is the first of the eight
// 48-byte channel records (image offset 780); the connector word is record byte 46.
class WDevNetLtMux : public WDevNetMux
{
    Q_OBJECT
public:
    static constexpr int RecordSize = 48;
    static constexpr int ConnectorOffset = 46;

    WDevNetLtMux(QWidget *parent, quint8 *firstRecord, int level);
};
