#include "controller/reports/WDevNtReportNetIp.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetIp", "Пакетов с ошибками"),
};
} // namespace

WDevNtReportNetIp::WDevNtReportNetIp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 220)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("IP"));
}
