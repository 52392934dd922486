/*
 * Hands the shared connector window the LT record size and connector offset.
 */
#include "controller/network/WDevNetLtMux.h"

#include "controller/network/WDevNetLt.h"

WDevNetLtMux::WDevNetLtMux(QWidget *parent, quint8 *firstRecord, int level)
    : WDevNetMux(parent, firstRecord, level, WDevNetLt::RecordSize, WDevNetLt::ConnectorOffset)
{
}
