#include "controller/network/WDevNetLtMux.h"

WDevNetLtMux::WDevNetLtMux(QWidget *parent, quint8 *firstRecord, int level)
    : WDevNetMux(parent, firstRecord, level, RecordSize, ConnectorOffset)
{
}
