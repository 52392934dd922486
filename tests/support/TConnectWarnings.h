#pragma once

#include <QStringList>
#include <QtGlobal>

// Catches the warnings Qt gives at run time for a connection by signature
// that does not match ("QObject::connect: No such signal ..."); every other
// message goes on to the handler that was installed before.
class TConnectWarnings
{
public:
    TConnectWarnings();
    ~TConnectWarnings();
    TConnectWarnings(const TConnectWarnings &) = delete;
    TConnectWarnings &operator=(const TConnectWarnings &) = delete;

    // The warnings caught since the last call.
    static QStringList take();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    static QtMessageHandler previous;
    static QStringList caught;
};
