#pragma once

#include <QObject>
#include <memory>

#include "app/TUsbEventSource.h"

class QSocketNotifier;

// Watches a USB event source and emits changed() once per device arrival
// or removal; other events (bind, unbind, change) are ignored.
class TUsbNotifier : public QObject
{
    Q_OBJECT
public:
    // Takes ownership of source.
    explicit TUsbNotifier(TUsbEventSource *source, QObject *parent = nullptr);
    ~TUsbNotifier() override;

    bool active() const { return notifier != nullptr; }

    // Whether an event action is a device change the link must check.
    static bool isDeviceChange(const QString &action);

signals:
    void changed();

private slots:
    void readable();

private:
    std::unique_ptr<TUsbEventSource> source;
    QSocketNotifier *notifier = nullptr;
};
