/*
 * Fixes the record offsets that the shared IP page works with.
 */
#include "controller/network/WDevNetNtIp.h"

WDevNetNtIp::WDevNetNtIp(QWidget *parent, quint8 channel)
    : WDevNetIpPage(parent, channel, Layout{40, 42, 84, 138})
{
}
