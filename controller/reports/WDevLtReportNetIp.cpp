#include "controller/reports/WDevLtReportNetIp.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetIp", "Пакетов с ошибками"),
};
} // namespace

WDevLtReportNetIp::WDevLtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 28)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("IP"));
}
