#include "controller/network/WDevNetLtLcp.h"

#include <QCoreApplication>

namespace {
// The page base's texts, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "мсек."),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Максимальное время повторной передачи"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Количество запросов"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Максимальный размер пакета"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "байт"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Число повторных передач пакета"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Размер буферного окна"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Запрос на подтверждение приема пакета"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Режим адаптивной установки таймеров"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер подтверждение приема"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер проверки соединения"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "Время обнаружения потери соединения"),
    QT_TRANSLATE_NOOP("WDevNetLtLcp", "сек."),
};
} // namespace

WDevNetLtLcp::WDevNetLtLcp(QWidget *parent, quint8 channel)
    : WDevNetLcpPage(parent, channel, Edition{"WDevNetLtLcp", 24,
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Число пакетов контроля соединения"),
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер установления соединения"), true,
                                           QT_TRANSLATE_NOOP("WDevNetLtLcp", "Таймер повторной передачи"), false})
{
}
