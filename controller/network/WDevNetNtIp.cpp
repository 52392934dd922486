#include "controller/network/WDevNetNtIp.h"

#include <QCoreApplication>

namespace {
// The page base's texts, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNetNtIp", "пакета"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "Поле"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "биты"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "бит"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "Малая задержка"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "Высокая пропускная способность"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "Высокая надежность"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "обычный"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "приоритетный"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "незамедлительно"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "срочно"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "сверхсрочно"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "межсетевое управление"),
    QT_TRANSLATE_NOOP("WDevNetNtIp", "управление сетью"),
};
} // namespace

WDevNetNtIp::WDevNetNtIp(QWidget *parent, quint8 channel)
    : WDevNetIpPage(parent, channel, Layout{"WDevNetNtIp", 40, 42, 84, 138})
{
}
