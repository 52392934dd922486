#include "controller/reports/WDevNtReportNetApp.h"

namespace {
// The application rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "Пакетов с ошибками протокола"),
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "Отправлено"),
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "Принято"),
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "пакетов"),
    QT_TRANSLATE_NOOP("WDevNtReportNetApp", "данных, байт"),
};
} // namespace

WDevNtReportNetApp::WDevNtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 268)
{
    build(appRows(true), {0.7, 0.3}, tr("Приложения"));
}
