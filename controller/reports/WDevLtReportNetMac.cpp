#include "controller/reports/WDevLtReportNetMac.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetMac", "Пакетов с ошибками"),
};
} // namespace

WDevLtReportNetMac::WDevLtReportNetMac(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 0)
{
    build(translated(macRows()), {0.7, 0.3}, QStringLiteral("MAC"));
}
