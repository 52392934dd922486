/*
 * Fixes the IP page's offsets for LT, without MTU or ToS copy.
 */
#include "controller/network/WDevNetLtIp.h"

WDevNetLtIp::WDevNetLtIp(QWidget *parent, quint8 channel)
    : WDevNetIpPage(parent, channel, Layout{-1, 22, 20, -1})
{
}
