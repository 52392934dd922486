#include <QApplication>
#include <QTextCodec>

#include "app/TK526.h"
#include "app/TQtTranslation.h"
#include "app/TSettingsKeys.h"
#include "app/TUiFont.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(k516);
    QApplication::setOrganizationName(QLatin1String(TSettingsKeys::Organization));
    QApplication::setApplicationName(QLatin1String(TSettingsKeys::Application));

    // The toolkit's own texts in Russian; a missing catalogue leaves them English.
    TQtTranslation::install(&app);

    TUiFont::apply();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    auto *w = new TK526;   // delete-on-close
    w->show();
    return app.exec();
}
