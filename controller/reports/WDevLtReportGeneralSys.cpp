#include "controller/reports/WDevLtReportGeneralSys.h"

namespace {
// The system rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevLtReportGeneralSys", "Процессор"),
    QT_TRANSLATE_NOOP("WDevLtReportGeneralSys", "Время работы"),
    QT_TRANSLATE_NOOP("WDevLtReportGeneralSys", "сек."),
    QT_TRANSLATE_NOOP("WDevLtReportGeneralSys", "Загрузка процессора"),
    QT_TRANSLATE_NOOP("WDevLtReportGeneralSys", "Система"),
};
} // namespace

WDevLtReportGeneralSys::WDevLtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportSysPage(parent, level, id, 1)
{
    build();
}
