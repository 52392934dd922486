#pragma once

#include <QList>
#include <QString>

// How each stand-in window or engine was built, in construction order; tests
// read it to check what the shell constructed and with which arguments.
struct TStandInRecord
{
    QString cls;                 // class name
    QList<const void *> ptrs;    // pointer arguments in order (records, FIFOs, link, ...)
    int index = -1;              // index argument, -1 when the class takes none
    int level = -1;              // service level, -1 when the class takes none
    int flag = -1;               // connected/flag argument, -1 when none
    int kind = -1;               // oscilloscope kind, -1 when none
};

class TStandInLog
{
public:
    static void add(const TStandInRecord &r);
    static const QList<TStandInRecord> &records();
    static void clear();
    // Class names in order, for quick comparisons.
    static QStringList classes();
};
