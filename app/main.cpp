/*
 * Prepares the application before building the main window, then runs the event loop.
 */
#include <QApplication>

#include "app/TK526.h"
#include "app/TProgram.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TProgram::prepare(&app);

    auto *w = new TK526;   // delete-on-close
    w->show();
    return app.exec();
}
