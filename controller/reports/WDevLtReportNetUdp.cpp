#include "controller/reports/WDevLtReportNetUdp.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevLtReportNetUdp", "Пакетов с ошибками"),
};
} // namespace

WDevLtReportNetUdp::WDevLtReportNetUdp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 52)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("UDP"));
}
