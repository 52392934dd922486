#include "controller/reports/WDevNtReportNetUdp.h"

namespace {
// The counter rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Информация передатчика"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Отправлено пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Отправлено данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Информация приемника"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Принято пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Принято данных, байт"),
    QT_TRANSLATE_NOOP("WDevNtReportNetUdp", "Пакетов с ошибками"),
};
} // namespace

WDevNtReportNetUdp::WDevNtReportNetUdp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 244)
{
    build(translated(transportRows()), {0.7, 0.3}, QStringLiteral("UDP"));
}
