#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextCodec>
#include <QTranslator>

#include "app/TK526.h"
#include "app/TUiFont.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(k516);
    QApplication::setOrganizationName(QStringLiteral("OOO ZAR VELT"));
    QApplication::setApplicationName(QStringLiteral("Zaviraru ZO-516R"));

    // The toolkit's own catalogue; a missing one leaves the untranslated texts.
    QTranslator translator;
    (void)translator.load(QStringLiteral("qt_%1").arg(QLocale::system().name()),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    app.installTranslator(&translator);

    TUiFont::apply();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    auto *w = new TK526;   // delete-on-close
    w->show();
    return app.exec();
}
