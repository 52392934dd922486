#include "controller/reports/WDevNtReportNetMac.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetMac", "Пакетов с ошибками"),
};
} // namespace

WDevNtReportNetMac::WDevNtReportNetMac(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 0)
{
    build(translated(macRows()), {0.7, 0.3}, QStringLiteral("MAC"));
}
