/*
 * Gives the shared connector window the record size and connector offset of this image.
 */
#include "controller/network/WDevNetNtMux.h"

#include "controller/network/WDevNetNt.h"

WDevNetNtMux::WDevNetNtMux(QWidget *parent, quint8 *firstRecord, int level)
    : WDevNetMux(parent, firstRecord, level, WDevNetNt::RecordSize, WDevNetNt::ConnectorOffset)
{
}
