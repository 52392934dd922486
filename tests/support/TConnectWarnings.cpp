/*
 * Swaps in a process-wide message handler for the object's lifetime and collects matching warnings
 * in static storage, so only one instance may exist at a time.
 */
#include "TConnectWarnings.h"

QtMessageHandler TConnectWarnings::previous = nullptr;
QStringList TConnectWarnings::caught;

TConnectWarnings::TConnectWarnings()
{
    previous = qInstallMessageHandler(&TConnectWarnings::handler);
}

TConnectWarnings::~TConnectWarnings()
{
    qInstallMessageHandler(previous);
    previous = nullptr;
}

QStringList TConnectWarnings::take()
{
    QStringList out = caught;
    caught.clear();
    return out;
}

void TConnectWarnings::handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtWarningMsg
        && (msg.startsWith(QLatin1String("QObject::connect")) || msg.startsWith(QLatin1String("QObject::disconnect"))))
        caught.append(msg);
    // Caught warnings are passed on as well, so they still show in the usual output.
    if (previous)
        previous(type, context, msg);
}
