#pragma once

#include "controller/network/WDevNetChannel.h"

// Settings of one IP channel of an NT controller: the 166-byte record at
// image offset 800 + 166·ch. Pages: WDevNetNtAddr, WDevNetNtTcp, WDevNetNtRtp, WDevNetNtLcp, WDevNetNtIp.
class WDevNetNt : public WDevNetChannel
{
    Q_OBJECT
public:
    enum : int { RecordSize = 166, ConnectorOffset = 0 };

    WDevNetNt(QWidget *parent, quint8 *record, quint8 ch, int level);
};
