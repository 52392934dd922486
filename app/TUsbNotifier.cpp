/*
 * Turns readability of the source's descriptor into changed(): each activation takes at most one
 * event, and a source without a descriptor gets no notifier, so active() stays false.
 */
#include "app/TUsbNotifier.h"

#include <QSocketNotifier>

TUsbNotifier::TUsbNotifier(TUsbEventSource *src, QObject *parent) : QObject(parent), source(src)
{
    if (source && source->fd() >= 0) {
        notifier = new QSocketNotifier(source->fd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TUsbNotifier::readable);
    }
}

TUsbNotifier::~TUsbNotifier() = default;

bool TUsbNotifier::isDeviceChange(const QString &action)
{
    return action == QLatin1String("add") || action == QLatin1String("remove");
}

void TUsbNotifier::readable()
{
    QString action;
    // A failed read leaves nothing to test, so next() comes first.
    if (source->next(&action) && isDeviceChange(action))
        emit changed();
}
