/*
 * Binds the shared LCP page to the LT record, where its eleven words fill bytes 24 to 45, just
 * before the connector word at 46.
 */
#include "controller/network/WDevNetLtLcp.h"

#include <QCoreApplication>

WDevNetLtLcp::WDevNetLtLcp(QWidget *parent, quint8 channel)
    : WDevNetLcpPage(parent, channel, Edition{"WDevNetLtLcp", 24,
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Число пакетов контроля соединения"),
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер установления соединения"), true,
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер повторной передачи"), false})
{
}
