#include "controller/network/WDevNetLtIp.h"

#include <QCoreApplication>

namespace {
// The page base's texts, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNetLtIp", "пакета"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "Поле"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "биты"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "бит"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "Малая задержка"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "Высокая пропускная способность"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "Высокая надежность"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "обычный"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "приоритетный"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "незамедлительно"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "срочно"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "сверхсрочно"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "межсетевое управление"),
    QT_TRANSLATE_NOOP("WDevNetLtIp", "управление сетью"),
};
} // namespace

WDevNetLtIp::WDevNetLtIp(QWidget *parent, quint8 channel)
    : WDevNetIpPage(parent, channel, Layout{"WDevNetLtIp", -1, 22, 20, -1})
{
}
