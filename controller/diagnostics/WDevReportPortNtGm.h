#pragma once

#include "controller/diagnostics/WDevReportPortPage.h"

// NT port page of a GM radio (port mode 2): the radio side in a grid of three
// columns (LED, then a label beside it or the LED row across both).
class WDevReportPortNtGm : public WDevReportPortPage
{
    Q_OBJECT
public:
    WDevReportPortNtGm(QWidget *parent, int level, quint8 id);

    // A row of group's grid: caption in column 0; first and second in columns
    // 1 and 2, or first across both when second is null.
    static void addRow3(QWidget *group, const QString &caption, QWidget *first, QWidget *second);
};
