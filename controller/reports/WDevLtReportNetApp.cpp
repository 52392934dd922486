#include "controller/reports/WDevLtReportNetApp.h"

namespace {
// The application rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "Пакетов с ошибками протокола"),
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "Блокировано пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "Отправлено"),
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "Принято"),
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "пакетов"),
    QT_TRANSLATE_NOOP("WDevLtReportNetApp", "данных, байт"),
};
} // namespace

WDevLtReportNetApp::WDevLtReportNetApp(QWidget *parent, int level, quint8 id) : WDevReportCounterPage(parent, level, id, 76)
{
    build(appRows(false), {0.7, 0.3}, tr("Приложения"));
}
