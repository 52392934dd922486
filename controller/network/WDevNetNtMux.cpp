#include "controller/network/WDevNetNtMux.h"

WDevNetNtMux::WDevNetNtMux(QWidget *parent, quint8 *firstRecord, int level)
    : WDevNetMux(parent, firstRecord, level, RecordSize, ConnectorOffset)
{
}
