#include "standins/TStandInLog.h"

#include <QStringList>

namespace {
QList<TStandInRecord> &store()
{
    // Created at the first call, so add() finds it even during static initialisation.
    static QList<TStandInRecord> s;
    return s;
}
} // namespace

void TStandInLog::add(const TStandInRecord &r)
{
    store().append(r);
}

const QList<TStandInRecord> &TStandInLog::records()
{
    return store();
}

void TStandInLog::clear()
{
    store().clear();
}

QStringList TStandInLog::classes()
{
    QStringList out;
    for (const TStandInRecord &r : store())
        out.append(r.cls);
    return out;
}
