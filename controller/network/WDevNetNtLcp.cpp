/*
 * Gives the shared LCP page this window's field offset, captions and switches. QT_TRANSLATE_NOOP
 * only marks the captions for translation and passes the literals on unchanged.
 */
#include "controller/network/WDevNetNtLcp.h"

#include <QCoreApplication>

WDevNetNtLcp::WDevNetNtLcp(QWidget *parent, quint8 channel)
    : WDevNetLcpPage(parent, channel, Edition{"WDevNetNtLcp", 142,
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Число пакетов контроля соединение"),
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Таймер сброса соединения"), false,
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Максимальное время повторной передачи"), true})
{
}
