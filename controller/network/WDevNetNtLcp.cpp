#include "controller/network/WDevNetNtLcp.h"

#include <QCoreApplication>

namespace {
// The page base's texts, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "мсек."),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Максимальное время повторной передачи"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Количество запросов"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Максимальный размер пакета"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "байт"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Число повторных передач пакета"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Размер буферного окна"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Запрос на подтверждение приема пакета"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Режим адаптивной установки таймеров"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Таймер подтверждение приема"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Таймер проверки соединения"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "Время обнаружения потери соединения"),
    QT_TRANSLATE_NOOP("WDevNetNtLcp", "сек."),
};
} // namespace

WDevNetNtLcp::WDevNetNtLcp(QWidget *parent, quint8 channel)
    : WDevNetLcpPage(parent, channel, Edition{"WDevNetNtLcp", 142,
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Число пакетов контроля соединение"),
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Таймер сброса соединения"), false,
                                           QT_TRANSLATE_NOOP("WDevNetNtLcp", "Максимальное время повторной передачи"), true})
{
}
