/*
 * Loads Qt's Russian catalogue and installs it at most once.
 */
#include "app/TQtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool TQtTranslation::install(QCoreApplication *app)
{
    // One catalogue for the application's lifetime.
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(app);
    if (!t->load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    // Remembered only after a successful load, so a later call can try again after a failure.
    app->installTranslator(t);
    translator = t;
    return true;
}
