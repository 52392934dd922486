#include "controller/reports/WDevNtReportGeneralSys.h"

namespace {
// The system rows' texts of the page base, looked up in this page's context.
[[maybe_unused]] const char *const BaseTexts[] = {
    QT_TRANSLATE_NOOP("WDevNtReportGeneralSys", "Процессор"),
    QT_TRANSLATE_NOOP("WDevNtReportGeneralSys", "Время работы"),
    QT_TRANSLATE_NOOP("WDevNtReportGeneralSys", "сек."),
    QT_TRANSLATE_NOOP("WDevNtReportGeneralSys", "Загрузка процессора"),
    QT_TRANSLATE_NOOP("WDevNtReportGeneralSys", "Система"),
};
} // namespace

WDevNtReportGeneralSys::WDevNtReportGeneralSys(QWidget *parent, int level, quint8 id) : WDevReportSysPage(parent, level, id, 2)
{
    build();
}
