#include "app/TProgram.h"

#include <QApplication>
#include <QTextCodec>

#include "app/TQtTranslation.h"
#include "terminal/engine/TNetLocalHost.h"
#include "ui/TSettingsKeys.h"
#include "ui/TUiFont.h"

// Outside any namespace: the resource initialiser is a global function.
static void initResources()
{
    Q_INIT_RESOURCE(k516);
}

void TProgram::prepare(QApplication *app)
{
    initResources();
    QApplication::setOrganizationName(QLatin1String(TSettingsKeys::Organization));
    QApplication::setApplicationName(QLatin1String(TSettingsKeys::Application));

    // The toolkit's own texts in Russian; a missing catalogue leaves them English.
    TQtTranslation::install(app);

    TUiFont::apply();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Asked early, so that the first channels started have the answer.
    TNetLocalHost::lookUpName();
}
