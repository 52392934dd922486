/*
 * Prepares Qt for a fuzz process and turns its complaints into crashes. Messages pass through the
 * handler's filters in turn, and what none of them excuses is printed and aborts. Failed checks
 * end the same way, with the reason on stderr first.
 */
#include "TFuzzApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

static void initResources() { Q_INIT_RESOURCE(k516); }

void fuzzApplication(const char *name, bool widgets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object keeps references to argc and argv for its whole life, so both must
    // outlast this call.
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static int argc = 1;
    if (widgets)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    initResources();
}

namespace {
// Beginnings of the machine's own notes.
const char *const MachineNotes[] = {
    "This plugin does not support",    // offscreen platform
    "OpenType support missing for",    // font database: no shaper for a script
    "QFontDatabase:",
};

bool machineNote(const QString &msg)
{
    for (const char *note : MachineNotes)
        if (msg.trimmed().startsWith(QLatin1String(note)))
            return true;
    return false;
}
} // namespace

void fuzzWarningsFatal(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // The prefix also covers subcategories such as qt.qpa.fonts, which are dropped without a
    // print.
    if (QByteArray(ctx.category).startsWith("qt.qpa"))
        return;
    // Judged by the text's beginning, since these notes come under other categories too.
    const bool note = machineNote(msg);
    std::fprintf(stderr, "Qt %s: %s\n", note ? "note" : "warning", qPrintable(msg));
    if (!note)
        std::abort();
}

void fuzzFail(const char *body, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", body, what);
    std::abort();
}

void fuzzCheck(bool ok, const char *body, const char *what)
{
    if (!ok)
        fuzzFail(body, what);
}
