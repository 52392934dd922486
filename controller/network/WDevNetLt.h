#pragma once

#include "controller/network/WDevNetChannel.h"

// Settings of one IP channel of an LT controller: the 48-byte record at
// image offset 780 + 48·ch. Pages: WDevNetLtAddr, WDevNetLtLcp, WDevNetLtIp.
class WDevNetLt : public WDevNetChannel
{
    Q_OBJECT
public:
    enum : int { RecordSize = 48, ConnectorOffset = 46 };

    WDevNetLt(QWidget *parent, quint8 *record, quint8 ch, int level);
};
