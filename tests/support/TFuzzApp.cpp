#include "TFuzzApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtGlobal>

static void initResources() { Q_INIT_RESOURCE(k516); }

void fuzzApplication(const char *name, bool widgets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static int argc = 1;
    if (widgets)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    initResources();
}
